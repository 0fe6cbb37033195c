// The project lock: another process holding the project, a crash letting go of it, and the
// cases in which a project opens without a lock.
#include "editor/AppModelTestSupport.h"
#include "editor/EditorHelper.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

class LockTest : public EditorTest {
protected:
    fs::path demo() {
        const fs::path file = create("Demo");
        EXPECT_TRUE(model->close());
        return file;
    }
    static std::string lockText(const fs::path& file) { return readFile(ProjectLock::lockFile(file)); }
};

TEST_F(LockTest, AnotherProcessHoldsTheProjectUntilItDies) {
    if (!haveTool("flock")) GTEST_SKIP() << "flock is not installed";
    const fs::path file = demo();
    const fs::path lock = dir / "Demo" / ".Demo.tamber.lock";
    Helper helper({"hold", file.string()});
    ASSERT_TRUE(helper.ready());

    EXPECT_EQ(run({"flock", "-n", lock.string(), "true"}).status, 1);
    EXPECT_EQ(lockText(file), std::to_string(helper.pid()) + "\n");
    struct stat info {};
    ASSERT_EQ(stat(lock.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    try {
        model->open(file);
        FAIL() << "opened a project held elsewhere";
    } catch (const ProjectLock::InUse& error) {
        EXPECT_STREQ(error.what(),
                     "\"Demo\" is already open in another Tamber window or copy of Tamber. Close it there first.");
    }
    EXPECT_FALSE(model->openProject());

    helper.kill();
    model->open(file);
    EXPECT_EQ(model->projectFile(), file);
    EXPECT_EQ(lockText(file), std::to_string(getpid()) + "\n");
    EXPECT_EQ(run({"flock", "-n", lock.string(), "true"}).status, 1);
    ASSERT_TRUE(model->close());
    EXPECT_EQ(run({"flock", "-n", lock.string(), "true"}).status, 0);
    EXPECT_TRUE(fs::exists(lock));
}

TEST_F(LockTest, AFailedLockOnASecondProjectKeepsTheFirst) {
    const fs::path other = create("Other");
    ASSERT_TRUE(model->close());
    const fs::path file = create("Demo");
    ProjectLock outsider;
    outsider.acquire(other);  // a second descriptor conflicts like another process
    EXPECT_THROW(model->open(other), ProjectLock::InUse);
    EXPECT_EQ(model->projectFile(), file);
    EXPECT_THROW(ProjectLock::check(file), ProjectLock::InUse);
}

TEST_F(LockTest, CheckOfANeverOpenedProjectCreatesNothing) {
    const fs::path file = dir / "Never.tamber";
    EXPECT_NO_THROW(ProjectLock::check(file));
    EXPECT_FALSE(fs::exists(ProjectLock::lockFile(file)));
}

TEST_F(LockTest, ASymbolicLinkAsLockFileOpensUnlocked) {
    const fs::path file = demo();
    const fs::path target = dir / "victim.txt";
    writeFile(target, "keep me");
    fs::remove(ProjectLock::lockFile(file));
    fs::create_symlink(target, ProjectLock::lockFile(file));
    model->open(file);
    EXPECT_EQ(model->projectFile(), file);
    EXPECT_EQ(model->lock().fd(), -1);
    EXPECT_EQ(readFile(target), "keep me");
}

// A pipe planted as the lock file: opening it to check the lock once waited for ever.
TEST_F(LockTest, APipeAsLockFileOpensUnlocked) {
    const fs::path file = demo();
    fs::remove(ProjectLock::lockFile(file));
    ASSERT_EQ(::mkfifo(ProjectLock::lockFile(file).c_str(), 0600), 0);
    model->open(file);
    EXPECT_EQ(model->projectFile(), file);
    EXPECT_EQ(model->lock().fd(), -1);
    EXPECT_TRUE(prompter.alerts.empty());
}

// A lock file that cannot be opened (here a folder in its place, as a read-only folder would
// refuse it) leaves the project usable, without a message.
TEST_F(LockTest, AnUnopenableLockFileOpensUnlocked) {
    const fs::path file = demo();
    fs::remove(ProjectLock::lockFile(file));
    fs::create_directory(ProjectLock::lockFile(file));
    model->open(file);
    EXPECT_EQ(model->projectFile(), file);
    EXPECT_EQ(model->lock().fd(), -1);
    EXPECT_TRUE(prompter.alerts.empty());
}

} // namespace
} // namespace tamber::test
