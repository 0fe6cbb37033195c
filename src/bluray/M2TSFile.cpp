#include "bluray/M2TSFile.h"

#include "outcome/BuildError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tamber {

namespace {

[[noreturn]] void fail(int error, const std::filesystem::path& path) {
    throw std::system_error(error, std::generic_category(), path.filename().string());
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename is already visible
    ::close(fd);
}

} // namespace

M2TSRewrite::M2TSRewrite(const std::filesystem::path& clip, const std::string& tag)
    : clip_(clip), temporary_(clip.parent_path() / ("." + tag + "-" + clip.filename().string())),
      input_(StreamFile::openSequential(clip)) {
    const auto refuse = [&] { return BuildError::tool("Cannot rewrite " + clip.filename().string()); };
    struct stat st {};
    if (!input_ || ::stat(clip.c_str(), &st) != 0) throw refuse();
    // A hidden file left by an interrupted run is stale and goes. The new one is made afresh and
    // never through a link; a folder of that name is not ours to remove and refuses the rewrite.
    ::unlink(temporary_.c_str());
    out_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
    if (out_ < 0) throw refuse();
    ::fchmod(out_, st.st_mode & 07777);  // the clip keeps its permissions whatever the umask
}

M2TSRewrite::~M2TSRewrite() {
    if (out_ < 0) return;
    ::close(out_);
    ::unlink(temporary_.c_str());
}

void M2TSRewrite::write(const std::uint8_t* data, std::size_t count) {
    write({iovec{const_cast<std::uint8_t*>(data), count}});
}

void M2TSRewrite::write(std::vector<iovec> pieces) {
    const std::int64_t start = written_;
    for (size_t next = 0; next < pieces.size();) {
        const int batch = int(std::min<size_t>(pieces.size() - next, IOV_MAX));
        ssize_t n = ::writev(out_, pieces.data() + next, batch);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno, clip_);
        if (n == 0 && pieces[next].iov_len > 0) fail(EIO, clip_);
        written_ += n;
        // Step past what went out; a piece written in part goes again from where it stopped.
        for (; next < pieces.size() && size_t(n) >= pieces[next].iov_len; ++next) n -= ssize_t(pieces[next].iov_len);
        if (next < pieces.size()) {
            pieces[next].iov_base = static_cast<std::uint8_t*>(pieces[next].iov_base) + n;
            pieces[next].iov_len -= size_t(n);
        }
    }
    // Writeback starts now rather than at the closing fsync, so gigabytes of dirty pages never
    // pile up and the disk works while we read on. Failures show at the fsync.
    ::sync_file_range(out_, start, written_ - start, SYNC_FILE_RANGE_WRITE);
}

void M2TSRewrite::commit() {
    if (::fsync(out_) != 0) fail(errno, clip_);
    const int closed = ::close(std::exchange(out_, -1));
    const int error = errno;
    if (closed != 0 || ::rename(temporary_.c_str(), clip_.c_str()) != 0) {
        const int reason = closed != 0 ? error : errno;
        ::unlink(temporary_.c_str());
        fail(reason, clip_);
    }
    syncFolder(clip_.has_parent_path() ? clip_.parent_path() : ".");
}

} // namespace tamber
