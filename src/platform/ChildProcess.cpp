#include "platform/ChildProcess.h"

#include <csignal>
#include <pthread.h>
#include <fcntl.h>
#include <sys/prctl.h>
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

// Runs in the child of vfork, on our memory and our stack while the launching thread waits, so
// only system calls that change nothing of ours: no allocation, no locks. The signal
// handling goes back to the defaults (our ignored SIGPIPE would otherwise carry over through
// exec) with nothing blocked, the child is killed when this process dies (however it dies, so a
// killed build never leaves an encoder writing into its work folder), and the pipes become its
// standard streams. An exec that fails (or a folder it cannot enter) sends its errno through
// `report`.
[[noreturn]] void becomeChild(const char* program, char* const* argv, const char* folder, int input, int output,
                              int error, int report, pid_t parent) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        if (number != SIGKILL && number != SIGSTOP) ::sigaction(number, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    int failure = 0;
    // The death signal is sent when the thread that launched ends; launching threads wait for
    // their child, so that is when the process is gone. A parent that died before the
    // signal was set is seen by its pid no longer being ours.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) failure = ESRCH;
    if (!failure && input < 0) {
        input = ::open("/dev/null", O_RDONLY);
        if (input < 0) failure = errno;
    }
    if (!failure && (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
                     ::dup2(error, STDERR_FILENO) < 0))
        failure = errno;
    if (!failure && folder && ::chdir(folder) != 0) failure = errno;
    if (!failure) {
        // Nothing but the standard streams and the report pipe, which closes itself on exec.
        if (report > 3) ::close_range(3, unsigned(report) - 1, 0);
        ::close_range(unsigned(report) + 1, ~0U, 0);
        ::execve(program, argv, environ);
        failure = errno;
    }
    [[maybe_unused]] auto written = ::write(report, &failure, sizeof failure);
    ::_exit(127);
}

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

    std::vector<char*> argv;
    const std::string program = executable_.string();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& argument : arguments_) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // A failed exec is reported through this pipe; a successful one closes it unwritten.
    int report[2] = {-1, -1};
    if (std::error_code reportFailure = makePipe(report)) {
        closeAll();
        return reportFailure;
    }
    const std::string folder = folder_.string();  // made before vfork: the child may not allocate
    const pid_t parent = ::getpid();
    // vfork, not fork: a fork would copy the page tables of this whole process (hundreds of
    // megabytes once pictures are cached) for a child that only runs exec. The child borrows our
    // memory until exec, so every signal stays blocked until it has put its own handlers back,
    // or one of ours could run in it and write into our memory.
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t pid = ::vfork();
    if (pid == 0)
        becomeChild(program.c_str(), argv.data(), folder.empty() ? nullptr : folder.c_str(), inputPipe_ ? in[0] : -1,
                    out[1], err[1], report[1], parent);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    closeFd(report[1]);
    if (pid < 0) {
        closeFd(report[0]);
        closeAll();
        return {forkError, std::generic_category()};
    }
    int childError = 0;
    ssize_t got;
    while ((got = ::read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    closeFd(report[0]);
    if (got == ssize_t(sizeof childError)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        closeAll();
        return {childError, std::generic_category()};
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
    int status = -1;
    {
        std::lock_guard lock(mutex_);
        // Another thread waiting for the same child may have reaped it meanwhile; its status
        // stands (a second waitpid would only fail and report nonsense).
        if (reaped_) return status_;
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        if (WIFEXITED(raw)) status_ = WEXITSTATUS(raw);
        else if (WIFSIGNALED(raw)) status_ = 128 + WTERMSIG(raw);
        else status_ = -1;
        status = status_;
    }
    ended_.notify_all();
    return status;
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
