/*
 * Checks the estimate shown before a build: the time to build and burn, the free space needed and
 * the sentence that reports them. The first test writes the fields by hand to pin the wording; the
 * others build the estimate from a project and compare it with sums over the size in the bitrate
 * plan.
 */
#include "pipeline/BuildEstimate.h"

#include "pipeline/BitratePlan.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tamber;

TEST(BuildEstimate, Sentence) {
    Project p;
    BuildEstimate e(p, std::nullopt, OutputChoice::image);
    e.buildSeconds = 600;
    e.burnSeconds = 0;
    e.needBytes = 3'000'000'000;
    e.freeBytes.reset();
    EXPECT_EQ(e.text(), "Build: about 10 min. Needs about 3.0 GB free.");
    // 80 s is rounded up to whole minutes, hence "under 2 min".
    e.burnSeconds = 80;
    e.freeBytes = 50'000'000'000;
    e.volume = "Data";
    EXPECT_EQ(e.text(), "Build: about 10 min, then burn and check: under 2 min. Needs about 3.0 GB free; 50.0 GB free on Data.");
    // One byte short. Both figures print as 3.0 GB, yet the warning appears, because the
    // comparison uses the exact bytes.
    e.freeBytes = 2'999'999'999;
    EXPECT_EQ(e.text(), "Build: about 10 min, then burn and check: under 2 min. Needs about 3.0 GB free; 3.0 GB free on "
                        "Data. Not enough space: free some, or move the Project to a disk with more room.");
    e.freeBytes = 3'000'000'000; // equal is enough
    EXPECT_TRUE(e.text().ends_with("free on Data."));
}

TEST(BuildEstimate, FromTheProject) {
    test::TempDir dir;
    Project p;
    p.format = DiscFormat::dvd;
    p.twoPass = true;
    MediaItem v;
    v.path = "/nowhere/v.mov";
    v.info.duration = 600;
    p.media = {v};
    DiscMenu still, withMusic;
    withMusic.music = "/m.mp3";
    // Only 30 of these 40 seconds count.
    withMusic.loopLength = 40;
    p.menus = {still, withMusic};
    const auto plan = BitratePlan::current(p);
    const double estimated = double(plan->estimatedBytes);

    BuildEstimate folder(p, dir / "Build", OutputChoice::folder);
    // 600 s at 0.27, a still menu at 3 s, a menu with music at 2 × 0.27 × 30, 10 s to start.
    EXPECT_NEAR(folder.buildSeconds, 600 * 0.27 + 3 + 2 * 0.27 * 30 + 10, 1e-9);
    EXPECT_EQ(folder.burnSeconds, 0);
    EXPECT_EQ(folder.needBytes, std::max<std::int64_t>(std::int64_t(estimated * 2.1), 500'000'000));
    EXPECT_TRUE(folder.freeBytes);

    BuildEstimate burn(p, dir / "Build", OutputChoice::burn);
    EXPECT_NEAR(burn.buildSeconds, folder.buildSeconds + estimated / 400'000'000, 1e-9);
    // The disc's bytes are counted twice, for burning and for checking, and a minute is added.
    EXPECT_NEAR(burn.burnSeconds, 2 * estimated / 11'000'000 + 60, 1e-9);
    EXPECT_EQ(burn.needBytes, std::max<std::int64_t>(std::int64_t(estimated * 3.1), 500'000'000));

    p.twoPass = false;
    EXPECT_NEAR(BuildEstimate(p, std::nullopt, OutputChoice::folder).buildSeconds, 600 * 0.12 + 3 + 2 * 0.12 * 30 + 10,
                1e-9);
}

// A menu whose music names no file is still, for the estimate as for the author.
TEST(BuildEstimate, EmptyMusicIsAStillMenu) {
    Project p;
    p.format = DiscFormat::dvd;
    DiscMenu none, empty;
    // An empty path is set on purpose, to differ from a menu with no music value. Both must cost
    // the 3 s of a still menu.
    empty.music = "";
    p.menus = {none};
    const double one = BuildEstimate(p, std::nullopt, OutputChoice::folder).buildSeconds;
    p.menus = {none, empty};
    EXPECT_NEAR(BuildEstimate(p, std::nullopt, OutputChoice::folder).buildSeconds, one + 3, 1e-9);
}

// Every encode insists on 500 MB free, so a small disc's build needs that much, not its estimate.
TEST(BuildEstimate, NeedsAtLeastWhatEveryEncodeDemands) {
    Project p;
    p.format = DiscFormat::dvd;
    MediaItem v;
    v.path = "/nowhere/v.mov";
    // Six seconds give a disc of only some 10 MB, so the minimum decides the result.
    v.info.duration = 6;
    p.media = {v};
    EXPECT_EQ(BuildEstimate(p, std::nullopt, OutputChoice::image).needBytes, 500'000'000);
}
