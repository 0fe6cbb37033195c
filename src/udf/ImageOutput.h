#pragma once
// The image file being written. It is built under a temporary name beside its destination,
// written at sector offsets, and only when its length is set and its close checked does it take
// the destination's name. Dropped before that, it removes itself, so a partial or truncated
// image never stands where a finished one is expected. Like any image writer it leaves the
// data's way to the disk to the kernel: a build never waits for gigabytes of writeback.
#include "model/AtomicFile.h"
#include "model/ByteWriter.h"
#include "udf/DiscSector.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tamber {

class ImageOutput {
public:
    // Creates the temporary file; throws UDFError when that is refused.
    explicit ImageOutput(std::filesystem::path destination);
    ~ImageOutput();
    ImageOutput(const ImageOutput&) = delete;
    ImageOutput& operator=(const ImageOutput&) = delete;

    void put(std::int64_t sector, const Bytes& bytes) { write(sector * discSectorBytes, bytes.data(), bytes.size()); }
    void write(std::int64_t offset, const std::uint8_t* bytes, size_t count);
    // Copies up to `count` bytes from the current position of `source` to `offset` inside the
    // kernel, with no buffer of ours; returns how many, fewer only when the source ends. Returns
    // nothing when the kernel refuses before copying anything: the caller then copies through
    // its own buffer, which also names the failing side precisely.
    std::optional<size_t> copyFrom(int source, std::int64_t offset, size_t count);

    // Sets the final length, closes and renames into place; throws UDFError on any failure.
    void finish(std::int64_t length);

private:
    [[noreturn]] void fail(const char* what, int error);

    std::optional<AtomicFile> file_;
};

} // namespace tamber
