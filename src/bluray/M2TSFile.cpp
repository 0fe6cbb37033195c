#include "bluray/M2TSFile.h"

#include "outcome/BuildError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tamber {

namespace {

[[noreturn]] void fail(int error, const std::filesystem::path& path) {
    throw std::system_error(error, std::generic_category(), path.filename().string());
}

} // namespace

std::int64_t writePieces(int fd, std::vector<iovec> pieces, const std::filesystem::path& file) {
    // A block may give nothing to write (all of it padding or clock-only packets to be made anew);
    // writev would answer such pieces with 0, which is no failure.
    std::erase_if(pieces, [](const iovec& piece) { return piece.iov_len == 0; });
    std::int64_t total = 0;
    for (size_t next = 0; next < pieces.size();) {
        const int batch = int(std::min<size_t>(pieces.size() - next, IOV_MAX));
        ssize_t n = ::writev(fd, pieces.data() + next, batch);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(n < 0 ? errno : EIO, file);
        total += n;
        // Step past what went out; a piece written in part goes again from where it stopped.
        for (; next < pieces.size() && size_t(n) >= pieces[next].iov_len; ++next) n -= ssize_t(pieces[next].iov_len);
        if (next < pieces.size()) {
            pieces[next].iov_base = static_cast<std::uint8_t*>(pieces[next].iov_base) + n;
            pieces[next].iov_len -= size_t(n);
        }
    }
    return total;
}

M2TSRewrite::M2TSRewrite(const std::filesystem::path& clip, const std::string& tag)
    : clip_(clip), input_(StreamFile::openSequential(clip)) {
    const auto refuse = [&] { return BuildError::tool("Cannot rewrite " + clip.filename().string()); };
    if (!input_) throw refuse();
    // A fixed name, so a hidden file left by an interrupted run is found and goes.
    try {
        output_.emplace(clip, AtomicFile::Options{.temporaryName = "." + tag + "-" + clip.filename().string(),
                                                  .mode = {}, .flush = true, .create = true});
    } catch (const WriteError&) {
        throw refuse();
    }
}

M2TSRewrite::~M2TSRewrite() = default;

void M2TSRewrite::write(const std::uint8_t* data, std::size_t count) {
    write({iovec{const_cast<std::uint8_t*>(data), count}});
}

void M2TSRewrite::write(std::vector<iovec> pieces) {
    const std::int64_t start = written_;
    written_ += writePieces(output_->fd(), std::move(pieces), clip_);
    // Writeback starts now rather than at the closing fsync, so gigabytes of dirty pages never
    // pile up and the disk works while we read on. Failures show at the fsync.
    ::sync_file_range(output_->fd(), start, written_ - start, SYNC_FILE_RANGE_WRITE);
}

void M2TSRewrite::commit() {
    try {
        output_->commit();
    } catch (const WriteError& e) {
        fail(e.error(), clip_);
    }
}

} // namespace tamber
