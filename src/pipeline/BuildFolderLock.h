#pragma once
// The hold on a project's "Build" folder: an advisory lock on the folder itself, so a second
// build of the project (from either front end, in this process or another) is refused instead of
// deleting this one's disc folder and work files, and what tidies up after a killed build never
// touches a folder a build is using. The kernel drops it when the process dies, however it dies.
#include <filesystem>

namespace tamber {

class BuildFolderLock {
public:
    // Makes the folder and holds its lock. Throws BuildError (refused) when another build holds
    // it, or (tool) when the folder cannot be made.
    explicit BuildFolderLock(const std::filesystem::path& buildFolder);
    // Holds the lock of an existing folder when nothing else holds it; `held()` says whether it
    // did. Makes nothing and never throws.
    static BuildFolderLock ifFree(const std::filesystem::path& buildFolder);
    ~BuildFolderLock();
    BuildFolderLock(BuildFolderLock&& other) noexcept;
    BuildFolderLock(const BuildFolderLock&) = delete;
    BuildFolderLock& operator=(const BuildFolderLock&) = delete;
    BuildFolderLock& operator=(BuildFolderLock&&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    BuildFolderLock() = default;
    // The lock's open descriptor, or -1; `busy` says whether another holder was the reason.
    static int tryLock(const std::filesystem::path& buildFolder, bool& busy);

    int fd_ = -1;
};

} // namespace tamber
