/*
 * Gives tests scratch folders, whole-file reading and writing, a way to run other programs, and
 * fixtures kept from one process to the next. A shared fixture is guarded by a lock file and
 * described by a stamp file, which lists the test program and the inputs with their sizes and
 * times. The fixture is made again when its folder or stamp is gone or the stamp no longer
 * matches. Since the stamp is written last, a maker that fails or dies leaves nothing that later
 * tests would take for complete.
 */
#include "TestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamber::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = fs::temp_directory_path() / ("tamber-test-" + std::to_string(rd()));
        // False means the name is already taken, so another is tried; other errors throw at once.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

RunResult run(const std::vector<std::string>& argv) {
    RunResult result;
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipe ends out of the child, except the copies that dup2 makes as its
    // outputs 1 and 2.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the pipes would never report their end and the loop
    // below would not finish.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    // Both pipes are drained together: a child blocked on a full error pipe would never close its
    // output.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, size_t(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal also gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool haveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

fs::path sourceDir() { return TAMBER_SOURCE_DIR; }

namespace {

// What a fixture was made from: the test program and the inputs, each by its size and time.
std::string makers(const std::vector<fs::path>& inputs) {
    std::vector<fs::path> all{fs::read_symlink("/proc/self/exe")};
    all.insert(all.end(), inputs.begin(), inputs.end());
    std::string text;
    for (const fs::path& file : all) {
        // A missing input gives fixed error values instead of throwing, so the text changes once
        // the file appears.
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
        text += file.string() + " " + std::to_string(size) + " " + std::to_string(time) + "\n";
    }
    return text;
}

// Held for as long as it lives: an exclusive lock on the file.
class FileLock {
public:
    // Closing the descriptor drops the lock, and so does the end of the process. Close-on-exec
    // stops programs started by the maker from holding it longer.
    explicit FileLock(const fs::path& file) : fd_(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + file.string());
        while (flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) throw std::runtime_error("cannot lock " + file.string());
    }
    ~FileLock() { close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

} // namespace

fs::path sharedFixture(const std::string& name, const std::function<bool(const fs::path&)>& make,
                       const std::vector<fs::path>& inputs) {
    // One folder per test program (build folders side by side keep theirs apart).
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const fs::path base = fs::temp_directory_path() / ("tamber-fixtures-" + program.filename().string() + "-" +
                                                       std::to_string(std::hash<std::string>{}(program.string())));
    fs::create_directories(base);
    // Taken before the stamp is checked, so a test that waited here finds the finished fixture.
    // Each name has its own lock.
    const FileLock held(base / (name + ".lock"));
    const fs::path folder = base / name, stamp = base / (name + ".made");
    const std::string madeFrom = makers(inputs);
    if (fs::is_directory(folder) && fs::exists(stamp) && readFile(stamp) == madeFrom) return folder;
    // The stamp goes first, so it never vouches for a half-emptied folder.
    fs::remove(stamp);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (make(folder)) writeFile(stamp, madeFrom);
    return folder;
}

} // namespace tamber::test
