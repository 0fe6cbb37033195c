#pragma once
// A child program started with an argument vector (never through a shell). Its standard output
// and standard error go to pipes that the caller drains; its standard input is either a pipe the
// caller writes or the null device.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace tamber {

// Ignores SIGPIPE for the whole process, so that writing to a child that has already gone away
// fails with an error instead of ending this program. The application entry calls it first thing;
// launching a child calls it too.
void ignoreBrokenPipes();

class ChildProcess {
public:
    // How long a child may take to obey the polite stop before it is killed.
    static constexpr std::chrono::seconds gracePeriod{3};

    ChildProcess(std::filesystem::path executable, std::vector<std::string> arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Before launch: give the child a pipe as standard input instead of the null device.
    void useInputPipe() { inputPipe_ = true; }
    // Before launch: start the child in this folder instead of ours (for programs that take the
    // files a file names relative to where they run).
    void runIn(std::filesystem::path folder) { folder_ = std::move(folder); }

    // Starts the child; the error says why it could not be started.
    std::error_code launch();

    // The write end of the input pipe (-1 without one or once closed), and the read ends of the
    // output and error pipes. The child owns them and closes them when it is destroyed.
    int inputFd() const { return input_; }
    int outputFd() const { return output_; }
    int errorFd() const { return error_; }
    // Closes the input pipe so the child sees end-of-file; a failed close is of no interest.
    void closeInput();

    // Blocks until the child has ended and reaps it. The exit code, 128 + the signal number for
    // a child ended by a signal, -1 for a child that was never launched.
    int waitForExit();

    // Asks the child to stop (SIGTERM) and kills it (SIGKILL) when it is still there after the
    // grace period. Does nothing once the child has been reaped, so a reused pid is never hit.
    void terminate();

    pid_t pid() const { return pid_; }
    const std::filesystem::path& executable() const { return executable_; }

private:
    void signal(int number);  // only with mutex_ held
    void killAfterGrace();

    std::filesystem::path executable_;
    std::vector<std::string> arguments_;
    bool inputPipe_ = false;
    std::filesystem::path folder_;  // empty: ours
    int input_ = -1;
    int output_ = -1;
    int error_ = -1;
    pid_t pid_ = -1;

    std::mutex mutex_;  // guards reaped_, status_ and every signal sent
    std::condition_variable ended_;
    bool reaped_ = false;
    int status_ = -1;
    std::thread killer_;
};

} // namespace tamber
