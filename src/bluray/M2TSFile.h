#pragma once
// The rewrite of a transport-stream clip: it reads the clip front to back in large blocks, builds
// the new clip in a hidden file beside it and swaps it in only when it is complete and on the
// disc, so an interrupted or failed rewrite leaves the clip whole. System read and write failures
// are std::system_error naming the file.
#include "model/AtomicFile.h"
#include "platform/StreamFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/uio.h>
#include <vector>

namespace tamber {

// Writes the pieces to `fd` in order, straight from where they lie (no gathering copy); empty
// pieces are passed over. Returns how many bytes went out; std::system_error naming the file.
std::int64_t writePieces(int fd, std::vector<iovec> pieces, const std::filesystem::path& file);

class M2TSRewrite {
public:
    // Opens the clip and creates the hidden file "." + tag + "-" + its name in the same folder;
    // throws BuildError "Cannot rewrite " + name when either fails.
    M2TSRewrite(const std::filesystem::path& clip, const std::string& tag);
    M2TSRewrite(const M2TSRewrite&) = delete;
    M2TSRewrite& operator=(const M2TSRewrite&) = delete;
    // Without commit the hidden file goes and the clip stays as it was.
    ~M2TSRewrite();

    std::size_t read(std::uint8_t* buffer, std::size_t count) { return input_->read(buffer, count); }
    void write(const std::uint8_t* data, std::size_t count);
    // Writes the pieces in order, straight from where they lie (no gathering copy).
    void write(std::vector<iovec> pieces);
    // Flushes the new clip to the disc and renames it over the old one.
    void commit();

private:
    std::filesystem::path clip_;
    std::optional<StreamFile> input_;
    std::optional<AtomicFile> output_;
    std::int64_t written_ = 0;
};

} // namespace tamber
