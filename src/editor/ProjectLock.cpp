#include "editor/ProjectLock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamber {

namespace {

std::string projectName(const std::filesystem::path& projectFile) { return projectFile.stem().string(); }

// Only a lock held by another descriptor means "in use"; any other failure of flock (a file
// system that does not lock, say) leaves the project usable without a lock.
bool heldElsewhere(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
    return errno == EWOULDBLOCK;
}

// The lock file opened without blocking and only when it is a plain file: a pipe planted under
// its name would otherwise keep the open waiting for ever. -1 for anything else.
int openPlain(const std::filesystem::path& file, int flags) {
    const int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ProjectLock::InUse::InUse(std::string name)
    : std::runtime_error("\"" + name + "\" is already open in another Tamber window or copy of Tamber. Close it there first."),
      name(std::move(name)) {}

ProjectLock::~ProjectLock() { release(); }

std::filesystem::path ProjectLock::lockFile(const std::filesystem::path& projectFile) {
    return projectFile.parent_path() / ("." + projectFile.filename().string() + ".lock");
}

void ProjectLock::acquire(const std::filesystem::path& projectFile) {
    // O_NOFOLLOW: a lock file planted as a symbolic link must not make us truncate its target.
    const int fd = openPlain(lockFile(projectFile), O_RDWR | O_CREAT);
    if (fd < 0) {
        release();
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool inUse = errno == EWOULDBLOCK;
        ::close(fd);
        if (inUse) throw InUse(projectName(projectFile));
        release();
        return;
    }
    release();
    if (ftruncate(fd, 0) == 0) {
        const std::string pid = std::to_string(getpid()) + "\n";
        [[maybe_unused]] const auto written = pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
}

void ProjectLock::check(const std::filesystem::path& projectFile) {
    const int fd = openPlain(lockFile(projectFile), O_RDONLY);
    if (fd < 0) return;
    const bool inUse = heldElsewhere(fd);
    if (!inUse) flock(fd, LOCK_UN);
    ::close(fd);
    if (inUse) throw InUse(projectName(projectFile));
}

void ProjectLock::release() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace tamber
