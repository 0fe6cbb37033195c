// The launches of bench/spawn.sh: "MEGABYTES RUNS [fork]" allocates and touches that much memory,
// then runs ffprobe RUNS times one after the other through ChildProcess (or, with "fork", through
// a plain fork and exec, to show what copying the page tables costs). Prints the seconds spent
// in the launches alone and in the whole runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ChildProcess.h"

using namespace tamber;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

const std::vector<std::string> arguments{"-v", "error", "-version"};

// One run through a plain fork, the way children were started before: returns the launch time.
Clock::duration forkedRun(const std::string& program) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    const auto launched = Clock::now() - start;
    ::waitpid(pid, nullptr, 0);
    return launched;
}

Clock::duration ourRun(const std::string& program) {
    const auto start = Clock::now();
    ChildProcess child(program, arguments);
    if (child.launch()) std::exit(1);
    const auto launched = Clock::now() - start;
    child.waitForExit();
    return launched;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: spawn_bench MEGABYTES RUNS FFPROBE [fork]\n", stderr);
        return 64;
    }
    const std::size_t bytes = std::size_t(std::atol(argv[1])) << 20;
    const int runs = std::atoi(argv[2]);
    const std::string program = argv[3];
    const bool forked = argc > 4 && std::strcmp(argv[4], "fork") == 0;

    std::unique_ptr<char[]> ballast(new char[bytes + 1]);
    std::memset(ballast.get(), 1, bytes + 1);  // touched, so every page is really there

    Clock::duration launching{};
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) launching += forked ? forkedRun(program) : ourRun(program);
    const auto total = Clock::now() - start;
    std::printf("%.4f %.4f\n", seconds(launching), seconds(total));
    return ballast[bytes / 2] == 1 ? 0 : 1;
}
