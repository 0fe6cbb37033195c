/*
 * Checks how EncodeProgress merges the reports of several jobs into one title and one overall
 * fraction weighted by length, and how its suffix words the number running side by side.
 */
#include "encode/EncodeProgress.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(EncodeProgress, WeightsByLengthWithAtLeastOneSecond) {
    EncodeProgress progress({10, 20, 0}, "videos", "", "First");
    progress.report(0, 1.0);
    auto [title, fraction] = progress.report(1, 0.5);
    // Job 0 counts its full 10 and job 1 half of 20, so 20 are done; the zero-length job weighs 1,
    // which makes the total 31.
    EXPECT_DOUBLE_EQ(fraction, 20.0 / 31.0);
    EXPECT_EQ(title, "Encoding 3 videos (1 done)");
}

TEST(EncodeProgress, TitleCountsJobsDone) {
    EncodeProgress progress({5, 5, 5, 5, 5}, "videos", EncodeProgress::suffix(5, 3, false), "First");
    EXPECT_EQ(progress.report(2, 0.1).first, "Encoding 5 videos, 3 at a time (0 done)");
    progress.report(0, 1.0);
    EXPECT_EQ(progress.report(1, 1.0).first, "Encoding 5 videos, 3 at a time (2 done)");
}

TEST(EncodeProgress, SingleJobIsTitledWithItsLabel) {
    EncodeProgress progress({5}, "videos", EncodeProgress::suffix(1, 3, false), "Holiday");
    EXPECT_EQ(progress.report(0, 0.5).first, "Holiday");
}

TEST(EncodeProgress, Suffixes) {
    EXPECT_EQ(EncodeProgress::suffix(5, 3, false), ", 3 at a time");
    // Two jobs can fill only two of the three slots.
    EXPECT_EQ(EncodeProgress::suffix(2, 3, false), ", 2 at a time");
    EXPECT_EQ(EncodeProgress::suffix(5, 1, false), "");
    EXPECT_EQ(EncodeProgress::suffix(1, 3, false), "");
    EXPECT_EQ(EncodeProgress::suffix(5, 3, true), ", hardware and x264 side by side");
}

} // namespace
} // namespace tamber
