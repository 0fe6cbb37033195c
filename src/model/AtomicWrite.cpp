#include "model/AtomicWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tamber {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throw WriteError("Could not write \"" + path.filename().string() + "\": " + std::strerror(error) + ".");
}

// 0, or the reason the bytes could not all be written.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        bytes.remove_prefix(size_t(n));
    }
    return 0;
}

// The new file keeps the old one's permissions; a first save gets the usual rw-r--r--.
mode_t modeFor(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0644;
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // best effort: the rename is already visible
    ::close(fd);
}

// Writes the bytes into a new temporary file beside path, flushed to the disc; returns its name.
std::string writeTemporary(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // The temporary name must itself be a legal name when path's name is near the 255-byte limit.
    std::string pattern = (folder / ("." + path.filename().string().substr(0, 200) + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) fail(path, errno);
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(name.data());
        fail(path, error);
    };
    if (::fchmod(fd, modeFor(path)) != 0) abandon(errno);
    if (int error = writeAll(fd, bytes)) abandon(error);
    if (::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(name.data());
        fail(path, error);
    }
    return name.data();
}

// Gives the temporary file its name unless a file has that name already: EEXIST then. File
// systems without an exclusive rename get a hard link instead, which fails the same way.
int renameExclusive(const std::string& temporary, const std::filesystem::path& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(temporary.c_str(), path.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
}

} // namespace

void writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::string temporary = writeTemporary(path, bytes);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        fail(path, error);
    }
    syncFolder(path.has_parent_path() ? path.parent_path() : ".");
}

bool writeNewAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::string temporary = writeTemporary(path, bytes);
    if (int error = renameExclusive(temporary, path)) {
        ::unlink(temporary.c_str());
        if (error == EEXIST) return false;
        fail(path, error);
    }
    syncFolder(path.has_parent_path() ? path.parent_path() : ".");
    return true;
}

} // namespace tamber
