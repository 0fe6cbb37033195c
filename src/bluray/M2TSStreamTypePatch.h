#pragma once
// The stream-type patch of a clip's programme maps, block by block, shared by the rewrite of a
// finished clip and the tidying of a clip as the multiplexer writes it.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tamber::M2TS {

struct StreamTypePatch {
    int pid;
    std::uint8_t type;
    std::optional<int> pmtPID;
    int patched = 0;

    // Patches every whole programme map of the block in place; returns how many bytes of it are
    // done, the rest starting with a map that goes on past the block. A map still pending that
    // starts before `cutBefore` will not be whole (the stream or the carried-over room ends).
    size_t block(std::uint8_t* block, size_t size, size_t cutBefore);
};

} // namespace tamber::M2TS
