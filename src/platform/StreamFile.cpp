/*
 * Owns one file descriptor, opened for reading or for writing; moving hands it over. Failures are
 * thrown as std::system_error with errno and the path, except that openSequential returns nothing
 * when it cannot open. A written file needs close() at its end, because the destructor drops an
 * error from closing.
 */
#include "platform/StreamFile.h"
#include "platform/PipeIO.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tamber {

namespace {

[[noreturn]] void fail(int error, const std::filesystem::path& path) {
    throw std::system_error(error, std::generic_category(), path.string());
}

} // namespace

StreamFile StreamFile::openRead(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(errno, path);
    return StreamFile(fd, path, false);
}

std::optional<StreamFile> StreamFile::openSequential(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return StreamFile(fd, path, false);
}

StreamFile StreamFile::create(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(errno, path);
    return StreamFile(fd, path, true);
}

// The source is left at -1, which its destructor and close() take as nothing to close.
StreamFile::StreamFile(StreamFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), writing_(other.writing_) {}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        writing_ = other.writing_;
    }
    return *this;
}

StreamFile::~StreamFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t StreamFile::read(std::uint8_t* buffer, std::size_t count) {
    const std::optional<std::size_t> got = readFull(fd_, buffer, count);
    if (!got) fail(errno, path_);
    return *got;
}

void StreamFile::write(const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd_, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno, path_);
        // A write may take only part: 4 of 10 bytes leaves 6, from data + 4.
        data += n;
        count -= std::size_t(n);
    }
}

void StreamFile::close() {
    if (fd_ < 0) return;
    // Cleared first, so the destructor does not close the same number again when this throws.
    int fd = std::exchange(fd_, -1);
    if (::close(fd) == 0 || !writing_) return;
    // Kept before the removal, which can change errno. A failed close can mean lost data, so the
    // written file is deleted.
    int error = errno;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    fail(error, path_);
}

} // namespace tamber
