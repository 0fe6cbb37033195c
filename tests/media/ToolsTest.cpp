/*
 * Checks where Tools::executable finds a tool and how Tools::run and Tools::probe carry a child
 * process through to its status and output. The lookup tests put small scripts into candidate
 * folders and pin the order: the resources folder, the folder named by TAMBER_TOOLS, the search
 * path, then /usr/bin. A status is the child's own, -1 when it could not start, or 128 plus the
 * signal that ended it. The lookup tests change the environment and current folder of the whole
 * process, so they must not run side by side in it.
 */
#include "media/Tools.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

#include "platform/ChildProcess.h"
#include "support/TestSupport.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

void makeTool(const fs::path& path, bool executable) {
    fs::create_directories(path.parent_path());
    test::writeFile(path, "#!/bin/sh\necho found\n");
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

// The tests' own executable decides where the resources folder is.
fs::path resourcesFolder() {
    // The link leads to the running test program. The path is tidied as text, so the folder need
    // not exist: /b/bin/tests gives /b/lib/tamber.
    return (fs::canonical("/proc/self/exe").parent_path() / ".." / "lib" / "tamber").lexically_normal();
}

class ToolLookup : public ::testing::Test {
protected:
    // A value from the surrounding shell, or left by an earlier test, would steer the lookup.
    void SetUp() override { unsetenv("TAMBER_TOOLS"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove(resourcesFolder() / name, ec);
    }
    // The resources folder is shared by test runs, so the process number keeps two runs at once
    // from touching each other's tool.
    std::string name = "tamber-test-tool-" + std::to_string(::getpid());
};

TEST_F(ToolLookup, ExecutableInTheResourcesFolderWins) {
    makeTool(resourcesFolder() / name, true);
    TempDir elsewhere;
    setenv("TAMBER_TOOLS", elsewhere.path().c_str(), 1);
    // TAMBER_TOOLS names another folder, yet the resources folder is asked first.
    EXPECT_EQ(Tools::executable(name), resourcesFolder() / name);
}

TEST_F(ToolLookup, NonExecutableResourceIsPassedOverForTheToolsFolder) {
    makeTool(resourcesFolder() / name, false);
    TempDir folder;
    setenv("TAMBER_TOOLS", folder.path().c_str(), 1);
    EXPECT_EQ(Tools::executable(name), folder / name);
}

TEST_F(ToolLookup, ToolsFolderWithoutTheToolGivesAMissingFileThatFailsToRun) {
    TempDir folder;
    setenv("TAMBER_TOOLS", folder.path().c_str(), 1);
    const fs::path found = Tools::executable(name);
    // Once TAMBER_TOOLS is set its folder is the answer, even without the tool; there is no
    // falling back to /usr/bin, and the error shows when the tool is run.
    EXPECT_EQ(found, folder / name);
    auto result = Tools::run(found, {"-version"});
    EXPECT_EQ(result.status, -1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find(found.string()), std::string::npos) << result.err;
}

TEST_F(ToolLookup, SearchPathComesBeforeTheLastResort) {
    TempDir folder;
    makeTool(folder / name, true);
    // Copied into a string, since setenv may make the pointer from getenv invalid.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.path().string() + ":" + oldPath).c_str(), 1);
    // EXPECT lets the test go on after a failure, so PATH is put back.
    EXPECT_EQ(Tools::executable(name), folder / name);
    setenv("PATH", oldPath.c_str(), 1);
}

// An empty TAMBER_TOOLS would name the current folder: it counts as unset, so a tool lying in
// the current folder is never the one run.
TEST_F(ToolLookup, EmptyToolsFolderIsUnset) {
    TempDir here;
    makeTool(here / name, true);
    const fs::path before = fs::current_path();
    fs::current_path(here.path());
    setenv("TAMBER_TOOLS", "", 1);
    const fs::path found = Tools::executable(name);
    // Restored before the check and before the temporary folder goes out of scope.
    fs::current_path(before);
    EXPECT_EQ(found, fs::path("/usr/bin") / name);
}

TEST_F(ToolLookup, NothingFoundGivesTheSystemFolder) {
    EXPECT_EQ(Tools::executable(name), fs::path("/usr/bin") / name);
}

TEST(ToolsRun, ChildWritingEightMegabytesToStandardErrorCompletes) {
    // Far more than a pipe holds. A parent that read only standard output, or waited for the exit
    // first, would leave the child stuck before its echo.
    const std::string script = "head -c 8388608 /dev/zero | tr '\\000' x >&2; echo done";
    auto result = Tools::run("/bin/sh", {"-c", script});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "done\n");
    EXPECT_EQ(result.err.size(), 8388608u);
}

TEST(ToolsRun, MissingToolGivesMinusOne) {
    auto result = Tools::run("/nonexistent/ffmpeg", {"-version"});
    // No exit status is negative, so a tool that never started cannot be confused with one that
    // failed.
    EXPECT_EQ(result.status, -1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_FALSE(result.err.empty());
}

TEST(ToolsRun, InputBytesAreFedWhileOutputIsRead) {
    // cat writes while it reads, so 4 MiB get through only if feeding and reading go on together;
    // otherwise both sides would block.
    std::string big(4 << 20, 'y');
    auto result = Tools::run("/bin/cat", {}, big);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, big);
}

TEST(ToolsRun, EmptyInputIsAnAtOnceEndOfFile) {
    // An empty string still gives the child an input that ends at once, unlike std::nullopt, which
    // gives none.
    auto result = Tools::run("/bin/cat", {}, std::string());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
}

TEST(ToolsRun, ChildThatIgnoresItsInputStillSucceeds) {
    // The child exits without reading, so the write meets a closed pipe. That must neither end the
    // test process nor change the status.
    auto result = Tools::run("/bin/true", {}, std::string(1 << 20, 'z'));
    EXPECT_EQ(result.status, 0);
}

TEST(ToolsRun, NonZeroStatusAndInvalidErrorBytesAreReturned) {
    auto result = Tools::run("/bin/sh", {"-c", "printf 'bad \\377 byte' >&2; exit 7"});
    EXPECT_EQ(result.status, 7);
    // Octal 377 is the byte FF, which never occurs in UTF-8; it comes back as U+FFFD, the bytes EF
    // BF BD.
    EXPECT_EQ(result.err, "bad \xEF\xBF\xBD byte");
}

// A registry that behaves like a build cancelled before the child was launched.
class CancelledRegistry : public ProcessRegistry {
public:
    void started(std::shared_ptr<ChildProcess> child) override {
        std::lock_guard lock(mutex);
        ++registered;
        child->terminate();
    }
    void finished(const ChildProcess&) override {
        std::lock_guard lock(mutex);
        // One counter returns to 0 while the other only grows, so together they tell a child
        // registered and released from one never registered.
        --registered;
        ++unregistered;
    }
    std::mutex mutex;
    int registered = 0;
    int unregistered = 0;
};

TEST(ToolsRun, ChildOfACancelledBuildIsEndedAndUnregistered) {
    CancelledRegistry registry;
    auto result = Tools::run("/bin/sleep", {"30"}, std::nullopt, &registry);
    EXPECT_EQ(result.status, 128 + SIGTERM);
    EXPECT_EQ(registry.registered, 0);
    EXPECT_EQ(registry.unregistered, 1);
}

} // namespace
} // namespace tamber

namespace tamber {
namespace {

// A probe that never answers is stopped at its time limit and its run fails.
TEST(ToolsProbe, ChildPastItsLimitIsStopped) {
    const auto start = std::chrono::steady_clock::now();
    // sleep would take 30 seconds, so an end within 5 can only come from the limit.
    const auto result = Tools::probe("/bin/sleep", {"30"}, nullptr, std::chrono::milliseconds(200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(result.status, 128 + SIGTERM);
}

TEST(ToolsProbe, ChildWithinItsLimitRunsToTheEnd) {
    const auto result = Tools::probe("/bin/sh", {"-c", "echo answered"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "answered\n");
}

} // namespace
} // namespace tamber
