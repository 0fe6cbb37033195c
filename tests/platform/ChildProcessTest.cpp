/*
 * Runs small system programs through ChildProcess and checks what comes back: arguments, exit
 * status, working folder, signal state, piped input and the ways a child ends. A test sets the
 * folder or input pipe before launch, and launch returns an error code, so ASSERT_FALSE on it
 * means the child started. Tests that need output then drain both pipes while they wait for the
 * exit. The closing tests cover splitting a child's output into lines and repairing invalid UTF-8.
 */
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include "platform/PipeIO.h"
#include "model/WriteAll.h"
#include "model/Utf8.h"
#include "support/TestSupport.h"

#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

namespace tamber {
namespace {

struct Collected {
    int status = -1;
    std::string out, err;
};

// Both readers start before the wait, since a child that fills an undrained pipe blocks and never
// exits. The exit can come before the last chunks are delivered, so group.wait() must finish
// before result, which the callbacks append to by reference, is returned.
Collected runToEnd(ChildProcess& child) {
    Collected result;
    WaitGroup group;
    readAll(child.outputFd(), group, [&](std::string_view chunk) { result.out.append(chunk); });
    readAll(child.errorFd(), group, [&](std::string_view chunk) { result.err.append(chunk); });
    result.status = child.waitForExit();
    group.wait();
    return result;
}

TEST(ChildProcess, ArgumentsReachTheChildUnchanged) {
    // printf reuses its format for each argument, so a bar closes every one; a shell in between
    // would have expanded $HOME and the star.
    ChildProcess child("/usr/bin/printf", {"%s|", "two words", "$HOME", "*", "a\"b"});
    ASSERT_FALSE(child.launch());
    auto result = runToEnd(child);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "two words|$HOME|*|a\"b|");
}

TEST(ChildProcess, ExitStatusIsReported) {
    ChildProcess child("/bin/sh", {"-c", "echo oops >&2; exit 3"});
    ASSERT_FALSE(child.launch());
    auto result = runToEnd(child);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "oops\n");
}

TEST(ChildProcess, MissingExecutableCannotBeLaunched) {
    ChildProcess child("/nonexistent/tamber-tool", {});
    std::error_code failure = child.launch();
    EXPECT_EQ(failure, std::errc::no_such_file_or_directory);
    // With no child started there is nothing to wait for, and the status is -1.
    EXPECT_EQ(child.waitForExit(), -1);
}

TEST(ChildProcess, ExecutableThatCannotRunIsReportedAtLaunch) {
    test::TempDir dir;
    test::writeFile(dir / "not-a-program", "plain text");
    ChildProcess child(dir / "not-a-program", {});
    // The file exists but has no execute permission, so the failure differs from that of a missing
    // file.
    EXPECT_EQ(child.launch(), std::errc::permission_denied);
    EXPECT_EQ(child.waitForExit(), -1);
}

TEST(ChildProcess, RunsInTheFolderItIsGiven) {
    test::TempDir dir;
    ChildProcess child("/bin/pwd", {"-P"});
    child.runIn(dir.path());
    ASSERT_FALSE(child.launch());
    // pwd -P resolves symbolic links, so the expected path is made canonical too.
    EXPECT_EQ(runToEnd(child).out, std::filesystem::canonical(dir.path()).string() + "\n");

    ChildProcess nowhere("/bin/pwd", {});
    nowhere.runIn(dir / "missing");
    EXPECT_EQ(nowhere.launch(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(nowhere.waitForExit(), -1);
}

// Threads that wait for one child all see its status (run under ThreadSanitizer by .ci/run).
TEST(ChildProcessConcurrency, EveryWaiterSeesTheOneStatus) {
    for (int round = 0; round < 20; ++round) {
        ChildProcess child("/bin/sh", {"-c", "exit 7"});
        ASSERT_FALSE(child.launch());
        // -2 is neither the child's 7 nor the -1 of a failed launch, so a slot left unwritten
        // would show. Each thread writes its own element, which needs no lock.
        std::vector<int> seen(4, -2);
        std::vector<std::thread> waiters;
        for (size_t i = 0; i < seen.size(); ++i) waiters.emplace_back([&, i] { seen[i] = child.waitForExit(); });
        for (auto& waiter : waiters) waiter.join();
        EXPECT_EQ(seen, std::vector<int>(4, 7));
    }
}

// The child's own signal handling starts afresh: nothing blocked, nothing ignored.
TEST(ChildProcess, ChildStartsWithDefaultSignals) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    // A signal mask is inherited across fork and exec, so without a reset the child would show
    // SIGTERM, signal 15, as bit 14 (4000 hex) in SigBlk.
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    ChildProcess child("/bin/sh", {"-c", "grep -E '^(SigBlk|SigIgn)' /proc/self/status"});
    ASSERT_FALSE(child.launch());
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    auto result = runToEnd(child);
    EXPECT_NE(result.out.find("SigBlk:\t0000000000000000"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("SigIgn:\t0000000000001000"), std::string::npos) << result.out;  // SIGPIPE
}

TEST(ChildProcess, WithoutAnInputPipeTheChildReadsNothing) {
    ChildProcess child("/bin/cat", {});
    ASSERT_FALSE(child.launch());
    EXPECT_EQ(child.inputFd(), -1);
    auto result = runToEnd(child);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
}

TEST(ChildProcess, InputPipeIsFedAndClosed) {
    ChildProcess child("/bin/cat", {});
    child.useInputPipe();
    ASSERT_FALSE(child.launch());
    ASSERT_TRUE(writeAll(child.inputFd(), "fed through the pipe"));
    // cat ends only at end of file, so the input must be closed before the wait. The short text
    // fits in the pipe's buffer, so writing it before anyone reads cannot block.
    child.closeInput();
    EXPECT_EQ(runToEnd(child).out, "fed through the pipe");
}

TEST(ChildProcess, TerminateStopsAPoliteChild) {
    ChildProcess child("/bin/sleep", {"30"});
    ASSERT_FALSE(child.launch());
    child.terminate();
    // Death by a signal is reported as 128 plus its number, here 143.
    EXPECT_EQ(child.waitForExit(), 128 + SIGTERM);
}

TEST(ChildProcess, AChildIgnoringTheStopIsKilledAfterTheGracePeriod) {
    // The shell marks a file once its trap is in place, so the stop never races the trap
    // however busy the machine is.
    test::TempDir dir;
    const auto ready = dir / "ready";
    // An ignored signal stays ignored across exec, so sleep disregards SIGTERM as well; $0 is the
    // path of the marker file.
    ChildProcess child("/bin/sh", {"-c", "trap '' TERM; : > \"$0\"; exec sleep 30", ready.string()});
    ASSERT_FALSE(child.launch());
    for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i) usleep(10 * 1000);
    ASSERT_TRUE(std::filesystem::exists(ready));
    child.terminate();
    EXPECT_EQ(child.waitForExit(), 128 + SIGKILL);
}

TEST(ChildProcess, TerminatingAReapedChildDoesNothing) {
    ChildProcess child("/bin/true", {});
    ASSERT_FALSE(child.launch());
    EXPECT_EQ(child.waitForExit(), 0);
    child.terminate();
    EXPECT_EQ(child.waitForExit(), 0);
}

TEST(ChildProcess, DestroyingAnUnwaitedChildLeavesNoProcess) {
    pid_t pid;
    {
        ChildProcess child("/bin/sleep", {"30"});
        ASSERT_FALSE(child.launch());
        pid = child.pid();
    }
    // Signal 0 only tests that the process exists. An unreaped zombie would still count, so the
    // destructor has to reap the child as well as stop it.
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST(ReadLines, SplitsLinesAndKeepsALastLineWithoutFeed) {
    ChildProcess child("/usr/bin/printf", {"one\\ntwo\\n\\nthree"});
    ASSERT_FALSE(child.launch());
    std::vector<std::string> lines;
    WaitGroup group;
    readLines(child.outputFd(), group, [&](std::string_view line) { lines.emplace_back(line); });
    child.waitForExit();
    group.wait();
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
}

TEST(RepairUtf8, ReplacesInvalidSequences) {
    EXPECT_EQ(repairUtf8("gr\xC3\xBC\xC3\x9F"), "gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(repairUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    // Each invalid byte gets its own replacement character: three for the surrogate, two for the
    // cut sequence below.
    EXPECT_EQ(repairUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
    EXPECT_EQ(repairUtf8("cut \xE2\x82"), "cut \xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
} // namespace tamber
