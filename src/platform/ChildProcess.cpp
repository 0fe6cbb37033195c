#include "platform/ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamber {

namespace fs = std::filesystem;

void ignoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

namespace {

void closeFd(int& fd) {
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
}

// Pipes are made close-on-exec, so a child launched at the same time by another thread never
// inherits the write end of someone else's pipe (which would keep its reader from seeing EOF).
std::error_code makePipe(int (&ends)[2]) {
    if (::pipe2(ends, O_CLOEXEC) == 0) return {};
    ends[0] = ends[1] = -1;
    return {errno, std::generic_category()};
}

// The child starts with default signal handling (our ignored SIGPIPE would otherwise carry
// over through exec) and nothing blocked.
struct SpawnAttributes {
    posix_spawnattr_t attr;
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        sigset_t all, none;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

} // namespace

ChildProcess::ChildProcess(fs::path executable, std::vector<std::string> arguments)
    : executable_(std::move(executable)), arguments_(std::move(arguments)) {}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        // Nobody waited (an exception on the way): never leave a running child or a zombie.
        { std::lock_guard lock(mutex_); signal(SIGKILL); }
        waitForExit();
    }
    {
        std::lock_guard lock(mutex_);
        reaped_ = true;
    }
    ended_.notify_all();
    if (killer_.joinable()) killer_.join();
    closeFd(input_);
    closeFd(output_);
    closeFd(error_);
}

std::error_code ChildProcess::launch() {
    ignoreBrokenPipes();
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) closeFd(*fd);
    };
    std::error_code failure = makePipe(out);
    if (!failure) failure = makePipe(err);
    if (!failure && inputPipe_) failure = makePipe(in);
    if (failure) {
        closeAll();
        return failure;
    }

    FileActions files;
    if (inputPipe_) {
        posix_spawn_file_actions_adddup2(&files.actions, in[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&files.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&files.actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files.actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);
    SpawnAttributes attributes;

    std::vector<char*> argv;
    const std::string program = executable_.string();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& argument : arguments_) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &files.actions, &attributes.attr, argv.data(), environ);
    if (rc != 0) {
        closeAll();
        return {rc, std::generic_category()};
    }
    pid_ = pid;
    input_ = in[1];
    output_ = out[0];
    error_ = err[0];
    in[1] = out[0] = err[0] = -1;
    closeAll();  // the child's ends
    return {};
}

void ChildProcess::closeInput() {
    closeFd(input_);
}

int ChildProcess::waitForExit() {
    if (pid_ <= 0) return -1;
    {
        std::lock_guard lock(mutex_);
        if (reaped_) return status_;
    }
    // Wait without reaping: the pid stays ours until it is marked reaped under the lock, so a
    // signal sent meanwhile can only reach our own (possibly finished) child.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        std::lock_guard lock(mutex_);
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        if (WIFEXITED(raw)) status_ = WEXITSTATUS(raw);
        else if (WIFSIGNALED(raw)) status_ = 128 + WTERMSIG(raw);
        else status_ = -1;
    }
    ended_.notify_all();
    return status_;
}

void ChildProcess::terminate() {
    std::lock_guard lock(mutex_);
    if (pid_ <= 0 || reaped_) return;
    signal(SIGTERM);
    if (!killer_.joinable()) killer_ = std::thread([this] { killAfterGrace(); });
}

void ChildProcess::signal(int number) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, number);
}

void ChildProcess::killAfterGrace() {
    std::unique_lock lock(mutex_);
    if (ended_.wait_for(lock, gracePeriod, [this] { return reaped_; })) return;
    signal(SIGKILL);
}

} // namespace tamber
