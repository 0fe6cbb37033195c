/*
 * Checks scene detection on two levels. The cut rule and the spacing of chapters are given made-up
 * pictures and cut lists, so their expected numbers can be worked out by hand and no outside tool
 * is needed. The search through a real video runs on a generated clip with one hard cut: its
 * answer is held against ffmpeg's own scene score, and counted tool runs show when an earlier
 * answer is used again. The tests that need ffmpeg skip themselves where it is missing.
 */
#include "analysis/SceneDetect.h"
#include "analysis/SceneDetectDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "AnalysisFixtures.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using SceneDetect::Cut;

// Flat grey pictures whose changes from one to the next are exactly the given values (the first
// value, the change before picture 0, is ignored).
std::string picturesWithChanges(const std::vector<int>& changes) {
    // The sign alternates with the index, so a run of equal changes swings between two levels
    // instead of drifting out of a byte's range: {0, 6, 6, 20} gives 100, 106, 100, 120. All bytes
    // of a picture are equal, so the difference between neighbours is exactly the listed change.
    std::string bytes;
    int level = 100;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i > 0) level += (i % 2 ? 1 : -1) * changes[i];
        bytes.append(SceneDetect::pictureBytes, char(level));
    }
    return bytes;
}

TEST(SceneDetect, CutRuleOnWorkedNumbers) {
    struct Case {
        const char* what;
        std::vector<int> changes;
        std::vector<Cut> cuts;
    };
    // Pictures come four to the second, so index 5 is 1.25 s. A cut's strength is its change less
    // the median: 23 over a median of 6 gives 17. A larger change right after a cut takes its
    // place, a smaller one does not.
    const std::vector<Case> cases{
        {"20 on a still background (median 0)", {0, 0, 0, 0, 20, 0, 0, 0, 0}, {{1.0, 20}}},
        {"20 in busy footage (median 6)", {0, 6, 6, 6, 6, 20, 6, 6, 6, 6}, {}},
        {"23 in busy footage (more than 22)", {0, 6, 6, 6, 6, 23, 6, 6, 6, 6}, {{1.25, 17}}},
        {"14 is not more than 14", {0, 0, 0, 14, 0, 0}, {}},
        {"25 then 30: only the later", {0, 0, 0, 0, 25, 30, 0, 0, 0, 0}, {{1.25, 30}}},
        {"30 then 25: both", {0, 0, 0, 0, 30, 25, 0, 0, 0, 0}, {{1.0, 30}, {1.25, 25}}},
        {"a change in the last picture", {0, 0, 0, 0, 0, 20}, {{1.25, 20}}},
        {"three pictures", {0, 0, 20}, {{0.5, 20}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneDetect::cutsIn(picturesWithChanges(c.changes), 0), c.cuts) << c.what;
    }
}

TEST(SceneDetect, ThreePicturesAreTheLeastAndTimesCountFromTheStart) {
    const std::string three = picturesWithChanges({0, 0, 20});
    // 3888 bytes are three pictures of 1296. One byte less leaves two whole pictures, too few for
    // any cut. The change is at index 2, half a second after the given start of 10.
    ASSERT_EQ(three.size(), 3888u);
    EXPECT_TRUE(SceneDetect::cutsIn(three.substr(0, 3887), 10).empty());
    EXPECT_EQ(SceneDetect::cutsIn(three, 10), (std::vector<Cut>{{10.5, 20}}));
    // A trailing part picture is ignored.
    EXPECT_EQ(SceneDetect::cutsIn(three + std::string(1000, char(0)), 10), (std::vector<Cut>{{10.5, 20}}));
}

TEST(SceneDetect, ChapterTimes) {
    struct Case {
        const char* what;
        std::vector<Cut> cuts;
        double start, end, interval;
        std::vector<double> times;
    };
    // Each target lies one interval after the chapter before it, not on a fixed grid: once 250 is
    // taken for 300, the next are 550 and 850. The five seconds at the end include their first
    // moment, so with an end of 905 the target 900 is dropped.
    const std::vector<Case> cases{
        {"no cuts", {}, 0, 1000, 300, {300, 600, 900}},
        {"none in the last five seconds", {}, 0, 905, 300, {300, 600}},
        {"the better score wins and moves the next target", {{310, 40}, {250, 60}}, 0, 1000, 300, {250, 550, 850}},
        {"a tie keeps the earlier cut", {{290, 50}, {310, 50}}, 0, 1000, 300, {290, 590, 890}},
        {"no cut in the last five seconds", {{396, 99}}, 0, 400, 300, {300}},
        {"from a later start", {}, 100, 800, 300, {400, 700}},
        {"interval 0", {}, 0, 1000, 0, {}},
        {"negative interval", {}, 0, 1000, -300, {}},
        {"not a number", {}, 0, 1000, NAN, {}},
        {"a video that could not be read", {}, 0, 0, 300, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneDetect::chapterTimes(c.cuts, c.start, c.end, c.interval), c.times) << c.what;
    }
}

TEST(SceneDetect, ATinyIntervalEnds) {
    // Steps of 1e-300 would need about 6e301 chapters to reach 60, so only a limit on their number
    // lets the call return.
    const auto times = SceneDetect::chapterTimes({}, 0, 60, 1e-300);
    EXPECT_FALSE(times.empty());
    EXPECT_LE(times.size(), 100000u);
}

// testsrc2 for 5 s, then smptebars for 10 s: one hard cut at 5 s.
fs::path cutClip(const fs::path& folder) {
    const fs::path clip = folder / "cut.mp4";
    // EXPECT, because ASSERT cannot be used in a function that returns a value. Both sources share
    // one size, which concat requires.
    EXPECT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=d=5:s=320x240:r=25", "-f", "lavfi", "-i",
                              "smptebars=d=10:s=320x240:r=25", "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0",
                              "-c:v", "libx264", "-preset", "ultrafast", clip.string()}));
    return clip;
}

// The times of the pictures ffmpeg's own scene score picks.
std::vector<double> ffmpegScenes(const fs::path& clip) {
    // showinfo logs the pictures that select lets through to the error output at ffmpeg's normal
    // log level, so the level must not be lowered here.
    const auto r = test::run({"ffmpeg", "-hide_banner", "-nostdin", "-i", clip.string(), "-vf",
                              "select='gt(scene,0.3)',showinfo", "-f", "null", "-"});
    std::vector<double> times;
    const std::regex time("pts_time:([0-9.]+)");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), time); it != std::sregex_iterator(); ++it)
        times.push_back(test::decimal((*it)[1]));
    return times;
}

TEST(SceneDetect, FindsTheCutFFmpegFinds) {
    if (!test::haveFFmpeg()) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    const fs::path clip = cutClip(dir.path());
    const auto cuts = SceneDetect::cuts(clip, 0, 15);
    ASSERT_EQ(cuts.size(), 1u);
    const auto theirs = ffmpegScenes(clip);
    ASSERT_EQ(theirs.size(), 1u);
    // A quarter of a second is the distance between two compared pictures, the finest the search
    // can tell.
    EXPECT_NEAR(cuts[0].time, theirs[0], 0.25);
    EXPECT_GT(cuts[0].strength, 14);
    // A later start shifts nothing in the file's time.
    const auto later = SceneDetect::cuts(clip, 2, 15);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_DOUBLE_EQ(later[0].time, cuts[0].time);
}

TEST(SceneDetect, KeepsOnlyFinishedRunsOfTheFileAsItIs) {
    if (!test::haveFFmpeg()) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    const fs::path clip = cutClip(dir.path());
    {
        // A tool that fails after writing its pictures answers, but is asked again next time.
        test::LoggingTools failing(dir / "failing", 1);
        EXPECT_EQ(SceneDetect::cuts(clip, 0, 15).size(), 1u);
        EXPECT_EQ(SceneDetect::cuts(clip, 0, 15).size(), 1u);
        EXPECT_EQ(failing.runs(), 2);
    }
    test::LoggingTools tools(dir / "tools");
    // One run after two calls shows two things: the failed runs above left no answer behind, and a
    // finished one is used again.
    const auto first = SceneDetect::cuts(clip, 0, 15);
    EXPECT_EQ(SceneDetect::cuts(clip, 0, 15), first);
    EXPECT_EQ(tools.runs(), 1);
    // The pictures are unchanged, so the answer stays the same; the new modification time alone
    // must cause another run.
    fs::last_write_time(clip, fs::last_write_time(clip) + std::chrono::seconds(10));
    EXPECT_EQ(SceneDetect::cuts(clip, 0, 15), first);
    EXPECT_EQ(tools.runs(), 2);
    // Another range is another run.
    SceneDetect::cuts(clip, 0, 10);
    EXPECT_EQ(tools.runs(), 3);
}

TEST(SceneDetect, UnreadableFileGivesNoCuts) {
    if (!test::haveFFmpeg()) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    test::writeFile(dir / "broken.mp4", "not a video");
    EXPECT_TRUE(SceneDetect::cuts(dir / "broken.mp4", 0, 10).empty());
    EXPECT_TRUE(SceneDetect::cuts(dir / "missing.mp4", 0, 10).empty());
}

} // namespace
} // namespace tamber
