#include "model/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tamber::PlainFile {

namespace {

Whole failed(Problem problem, int error = 0) {
    Whole whole;
    whole.problem = problem;
    whole.error = error;
    return whole;
}

} // namespace

Whole read(const std::filesystem::path& path, std::size_t most) {
    // Asked before opening: opening some devices does something by itself.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return failed(Problem::cannotOpen, errno);
    if (!S_ISREG(st.st_mode)) return failed(Problem::notPlain);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failed(Problem::cannotOpen, errno);
    // Asked again of what was opened: the name may have been given to a pipe in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(Problem::notPlain);
    }
    if (std::uint64_t(st.st_size) > most) {
        ::close(fd);
        return failed(Problem::tooLarge);
    }
    Whole whole;
    whole.bytes.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (true) {
        if (done == whole.bytes.size()) {
            // The file may have grown since it was measured: read on, but never past the limit.
            if (whole.bytes.size() > most) break;
            whole.bytes.resize(std::min(most + 1, std::max<std::size_t>(whole.bytes.size() * 2, 4096)));
        }
        const ssize_t got = ::read(fd, whole.bytes.data() + done, whole.bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return failed(Problem::readFailed, error);
        }
        if (got == 0) break;
        done += std::size_t(got);
    }
    ::close(fd);
    if (done > most) return failed(Problem::tooLarge);
    whole.bytes.resize(done);
    return whole;
}

std::string Whole::reason() const {
    switch (problem) {
    case Problem::none:
        return "was read";
    case Problem::cannotOpen:
    case Problem::readFailed:
        return std::string("could not be read: ") + std::strerror(error);
    case Problem::notPlain:
        return "is not a file Tamber can read";
    case Problem::tooLarge:
        return "is too large to be read";
    }
    return "could not be read";
}

} // namespace tamber::PlainFile
