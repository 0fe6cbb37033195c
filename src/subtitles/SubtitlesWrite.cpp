#include "subtitles/Subtitles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tamber::Subtitles {

namespace {

bool writeAll(int fd, const Bytes& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

void writeStream(const Bytes& stream, const std::filesystem::path& file) {
    // Through a temporary file, so a failed write never leaves a partial stream in place.
    const std::filesystem::path part = file.string() + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0 && writeAll(fd, stream) && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) written = false;
    std::error_code ec;
    if (written) std::filesystem::rename(part, file, ec);
    if (written && !ec) return;
    std::filesystem::remove(part, ec);
    throw FileError("The subtitle stream " + file.filename().string() + " could not be written.");
}

} // namespace tamber::Subtitles
