#include "model/AtomicFile.h"

#include "model/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tamber {

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// The temporary name must itself be a legal name when the destination's is near the 255-byte limit.
std::string defaultName(const fs::path& path) { return "." + path.filename().string().substr(0, 200) + ".XXXXXX"; }

// The name with its trailing X characters made random.
std::string randomised(std::string name) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    for (size_t i = name.size(); i > 0 && name[i - 1] == 'X'; --i) name[i - 1] = letters[generator() % (sizeof letters - 1)];
    return name;
}

// The old file's permissions, kept by its replacement; a first write gets the usual rw-r--r--.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0644;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename is already visible
    ::close(fd);
}

// Gives the temporary file its name unless a file has that name already: EEXIST then. File
// systems without an exclusive rename get a hard link instead, which fails the same way.
int renameExclusive(const fs::path& temporary, const fs::path& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(temporary.c_str(), path.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
}

} // namespace

AtomicFile::AtomicFile(fs::path path) : AtomicFile(std::move(path), Options{}) {}

AtomicFile::AtomicFile(fs::path path, Options options) : path_(std::move(path)), options_(std::move(options)) {
    const std::string pattern = options_.temporaryName.empty() ? defaultName(path_) : options_.temporaryName;
    const bool fixed = !pattern.ends_with('X');
    const fs::path folder = folderOf(path_);
    const mode_t mode = options_.mode ? *options_.mode : modeOf(path_);
    // A fixed name left by an interrupted run goes; a folder of that name is not ours to remove
    // and refuses the write below. The file is made afresh and never through a link.
    if (fixed) ::unlink((folder / pattern).c_str());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = folder / (fixed ? pattern : randomised(pattern));
        if (!options_.create) {
            if (fixed || ::access(temporary_.c_str(), F_OK) != 0) return;
            continue;
        }
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0 || errno != EEXIST || fixed) break;
    }
    // Without a file to make, only a hundred taken random names end the loop here.
    if (fd_ < 0) fail(options_.create ? errno : EEXIST);
    // Best effort: a file system that keeps no permissions (FAT) refuses, and the bytes matter more.
    if (!options_.mode) ::fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFile::fail(int error) const {
    throw WriteError("Could not write \"" + path_.filename().string() + "\": " + std::strerror(error) + ".", error);
}

void AtomicFile::write(std::string_view bytes) {
    if (!writeAll(fd_, bytes)) fail(errno);
}

// Flushes (where asked) and closes the temporary file: a full disc may first show here.
void AtomicFile::close() {
    if (fd_ < 0 && options_.flush) {
        fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) fail(errno);
    }
    if (fd_ < 0) return;
    if (options_.flush && ::fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
}

void AtomicFile::finish() {
    committed_ = true;
    if (options_.flush) syncFolder(folderOf(path_));
}

void AtomicFile::commit() {
    close();
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) fail(errno);
    finish();
}

bool AtomicFile::commitNew() {
    close();
    if (const int error = renameExclusive(temporary_, path_)) {
        if (error == EEXIST) {
            ::unlink(temporary_.c_str());
            temporary_.clear();
            return false;
        }
        fail(error);
    }
    finish();
    return true;
}

} // namespace tamber
