/*
 * Takes a non-blocking exclusive flock on the folder's own descriptor, so holding the lock means
 * keeping that descriptor open, and closing it lets go. Both ways in share tryLock(): the
 * constructor turns a busy folder into a refusal, while ifFree() just returns an object that holds
 * nothing.
 */
#include "pipeline/BuildFolderLock.h"

#include "outcome/BuildError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tamber {

namespace fs = std::filesystem;

int BuildFolderLock::tryLock(const fs::path& buildFolder, bool& busy) {
    busy = false;
    const int fd = ::open(buildFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    // Read before close(), which may change errno; any other failure leaves `busy` false.
    busy = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
}

BuildFolderLock::BuildFolderLock(const fs::path& buildFolder) {
    std::error_code ec;
    fs::create_directories(buildFolder, ec);
    if (ec) throw BuildError::tool("The folder " + buildFolder.string() + " could not be made: " + ec.message() + ".");
    bool busy = false;
    // A folder we cannot open is reported by the first write into it.
    fd_ = tryLock(buildFolder, busy);
    if (busy)
        throw BuildError::refused("Another build is already running in " + buildFolder.string() +
                                  ". Wait for it to finish, or stop it, and build again.");
}

BuildFolderLock BuildFolderLock::ifFree(const fs::path& buildFolder) {
    BuildFolderLock lock;
    bool busy = false;
    lock.fd_ = tryLock(buildFolder, busy);
    return lock;
}

// The source is left at -1 so that only one destructor closes the descriptor.
BuildFolderLock::BuildFolderLock(BuildFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

BuildFolderLock::~BuildFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace tamber
