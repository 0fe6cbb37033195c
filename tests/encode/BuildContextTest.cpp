/*
 * Checks the limits a build works under: how many encodes run side by side, how much disk room is
 * needed, how child processes are ended, which cached files survive and how reports reach the
 * caller. A child is launched first, then handed over with started, waited for and given back with
 * finished; cancelling can come before or after the handover. Pruning relies on the keys in use
 * having been named beforehand. Log and progress calls may come from several threads, yet their
 * sinks must run one at a time.
 */
#include "encode/BuildContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "outcome/BuildError.h"
#include "platform/ChildProcess.h"
#include "support/TestSupport.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Builds a context around an empty project, with sinks that drop what they are given. Without a
// cache argument the context has no cache folder at all, which the pruning tests depend on.
BuildContext makeContext(const fs::path& work, std::optional<fs::path> cache = std::nullopt) {
    return BuildContext(BuildInputs{Project(), work, work / "out", std::move(cache)}, [](const std::string&) {},
                        [](const std::string&, double) {});
}

TEST(BuildContext, EncodeWidthByDiscKindAndCores) {
    struct Case {
        DiscFormat format;
        HDCodec codec;
        int cores;
        bool repeatable;
        int width;
    };
    // For DVD the width follows the cores between 2 and 16: 1 core still gives 2, 12 give 12 and
    // 64 give 16. Repeatable encodes change the picture for H.264 on the larger discs: Blu-ray
    // with 10 cores goes up to 10, while UHD gets 4 from 10 cores, 3 from 6 and 1 from 1. MPEG-2
    // on Blu-ray stays at 2 even then.
    const Case cases[] = {
        {DiscFormat::dvd, HDCodec::h264, 8, false, 8},       {DiscFormat::vcd, HDCodec::h264, 8, false, 8},
        {DiscFormat::dvd, HDCodec::h264, 2, false, 2},       {DiscFormat::dvd, HDCodec::h264, 1, false, 2},
        {DiscFormat::dvd, HDCodec::h264, 12, false, 12},     {DiscFormat::dvd, HDCodec::h264, 64, false, 16},
        {DiscFormat::bluray, HDCodec::h264, 8, false, 2},    {DiscFormat::uhdBluray, HDCodec::h264, 8, false, 1},
        {DiscFormat::dvd, HDCodec::h264, 4, false, 4},       {DiscFormat::hdDVD, HDCodec::mpeg2, 4, false, 1},
        {DiscFormat::uhdBluray, HDCodec::h264, 4, false, 1}, {DiscFormat::bluray, HDCodec::h264, 10, true, 10},
        {DiscFormat::hdDVD, HDCodec::h264, 10, true, 10},    {DiscFormat::uhdBluray, HDCodec::h264, 10, true, 4},
        {DiscFormat::bluray, HDCodec::mpeg2, 10, true, 2},   {DiscFormat::uhdBluray, HDCodec::h264, 1, true, 1},
        {DiscFormat::uhdBluray, HDCodec::h264, 6, true, 3},  {DiscFormat::dvd, HDCodec::h264, 10, true, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildContext::encodeWidth(c.format, c.codec, c.cores, c.repeatable), c.width)
            << c.format.rawValue() << " " << c.cores << " cores, repeatable " << c.repeatable;
    }
}

// Exactly 500,000,000 bytes are enough and one byte less is not. The message rounds down, so
// 499,999,999 reads as 499 MB and not as the 500 MB that would have passed.
TEST(BuildContext, RoomCheckAtTheBoundary) {
    EXPECT_NO_THROW(BuildContext::checkRoom(500'000'000));
    try {
        BuildContext::checkRoom(499'999'999);
        FAIL() << "no error";
    } catch (const BuildError& error) {
        EXPECT_EQ(error.kind(), BuildError::Kind::tool);
        EXPECT_STREQ(error.what(), "The disk is nearly full (499 MB left). Free some space and build again: "
                                   "finished encodes are kept and reused.");
    }
}

TEST(BuildContext, RoomCheckOfAWorkFolderNotMadeYetReadsItsVolume) {
    TempDir dir;
    // Neither Build nor Work exists below the temporary folder. Asking the file system for the
    // space at that very path would fail, so the check has to manage without the folder.
    auto ctx = makeContext(dir / "Build" / "Work");
    EXPECT_NO_THROW(ctx.checkRoom());
}

TEST(BuildContext, ChildStartedAfterCancellingIsEndedAtOnce) {
    TempDir dir;
    auto ctx = makeContext(dir.path());
    // Sets the flag alone, before there is a child to end. The handover itself must then notice
    // it, or a child launched during a cancel would run on.
    ctx.setCancelled(true);
    auto child = std::make_shared<ChildProcess>("/bin/sleep", std::vector<std::string>{"30"});
    ASSERT_FALSE(child->launch());
    ctx.started(child);
    // A child ended by a signal reports 128 plus the signal number, here 128 + 15 = 143. A sleep
    // left to finish would return 0 after 30 seconds.
    EXPECT_EQ(child->waitForExit(), 128 + SIGTERM);
    ctx.finished(*child);
}

TEST(BuildContext, CancelSetsTheFlagAndEndsRunningChildren) {
    TempDir dir;
    auto ctx = makeContext(dir.path());
    auto child = std::make_shared<ChildProcess>("/bin/sleep", std::vector<std::string>{"30"});
    ASSERT_FALSE(child->launch());
    ctx.started(child);
    // Here the child is already registered, so cancel has to do both: raise the flag and end what
    // is running.
    ctx.cancel();
    EXPECT_TRUE(ctx.cancelled());
    EXPECT_EQ(child->waitForExit(), 128 + SIGTERM);
    ctx.finished(*child);
}

TEST(BuildContext, StopAllNeverSetsTheCancelledFlag) {
    TempDir dir;
    auto ctx = makeContext(dir.path());
    // With no children yet, this call has nothing to end. It must not leave the context cancelled
    // either.
    ctx.stopAll();
    auto child = std::make_shared<ChildProcess>("/bin/sleep", std::vector<std::string>{"30"});
    ASSERT_FALSE(child->launch());
    ctx.started(child);
    ctx.stopAll();
    EXPECT_EQ(child->waitForExit(), 128 + SIGTERM);
    ctx.finished(*child);
    EXPECT_FALSE(ctx.cancelled());
}

TEST(BuildContext, PruneKeepsOnlyUsedKeys) {
    TempDir dir;
    const fs::path cache = dir / "Work" / "Encoded";
    auto ctx = makeContext(dir / "Work", cache);
    fs::create_directories(cache);
    // Keys are 64 characters long, like the digests that name real cache entries.
    const std::string used(64, 'a'), unused(64, 'b');
    for (const std::string& name : {used + ".m2ts", used + ".mpg", used + ".m2ts.part", unused + ".m2ts", std::string("stray")}) {
        test::writeFile(cache / name, "x");
    }
    ctx.useKey(used);
    ctx.pruneCache();
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(cache)) left.insert(entry.path().filename().string());
    // Both files of the used key stay, whatever their extension. Its .part file goes although the
    // key is in use, since it is an unfinished copy, and so does a name that is no key.
    EXPECT_EQ(left, (std::set<std::string>{used + ".m2ts", used + ".mpg"}));
}

TEST(BuildContext, PruneWithoutACacheFolderDoesNothing) {
    TempDir dir;
    auto ctx = makeContext(dir.path());
    // With no cache folder set, pruning must not fall back to the work folder and delete this
    // file.
    test::writeFile(dir / "keep.mpg", "x");
    ctx.pruneCache();
    EXPECT_TRUE(fs::exists(dir / "keep.mpg"));
    auto missing = makeContext(dir.path(), dir / "missing");
    EXPECT_NO_THROW(missing.pruneCache());
}

// The encodes log and report progress from their own threads; a sink that appends to a list must
// never be entered twice at once, or the list's memory is freed twice.
TEST(BuildContext, ReportsReachTheirSinksOneAtATime) {
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::string> lines;
    auto enter = [&] {
        // fetch_add returns the count before adding, so anything but 0 means another thread is
        // still inside a sink. The yield that follows gives other threads a chance to get in while
        // this one is there.
        if (inside.fetch_add(1) != 0) overlapped = true;
        std::this_thread::yield();
    };
    // Both sinks share one counter and one list, so a log line overlapping a progress report is
    // caught as well as two log lines.
    BuildContext ctx(Project{}, "/tmp/work", "/tmp/disc",
                     [&](const std::string& line) {
                         enter();
                         lines.push_back(line);
                         inside.fetch_sub(1);
                     },
                     [&](const std::string& stage, double) {
                         enter();
                         lines.push_back(stage);
                         inside.fetch_sub(1);
                     });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&ctx, t] {
            for (int i = 0; i < 2000; ++i) {
                if (i % 2) ctx.log("line " + std::to_string(t));
                else ctx.progress("stage", 0.5);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(overlapped);
    // No report may be dropped to keep them apart: 8 threads with 2,000 calls each give 16,000
    // lines. The list is read after the joins, when nothing writes to it.
    EXPECT_EQ(lines.size(), 8u * 2000u);
}

} // namespace
} // namespace tamber
