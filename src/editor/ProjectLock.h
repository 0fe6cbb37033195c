#pragma once
// A project is open in one place at a time: while it is open we hold an exclusive flock on a
// hidden lock file beside the project file (".Name.tamber.lock", holding our pid). The kernel
// drops the lock when the descriptor closes, a crash included, so a lock file left behind
// blocks nothing. Where no lock can be taken (a read-only folder, a lock file that is a
// symbolic link or a pipe, a file system without flock) the project opens unlocked: only
// another holder of the lock counts as "in use".
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tamber {

class ProjectLock {
public:
    class InUse : public std::runtime_error {
    public:
        explicit InUse(std::string name);
        const std::string name;
    };

    ProjectLock() = default;
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Locks the project file's lock file, then lets go of the lock held before. Throws InUse
    // (keeping the lock held before) when someone else holds it.
    void acquire(const std::filesystem::path& projectFile);
    // Throws InUse when someone holds the project's lock; keeps nothing and creates no file.
    static void check(const std::filesystem::path& projectFile);
    void release();

    static std::filesystem::path lockFile(const std::filesystem::path& projectFile);
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

} // namespace tamber
