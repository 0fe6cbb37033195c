/*
 * Checks a cache of file existence, and the text form of durations. The cache takes its clock as
 * an argument, so the tests step through time without waiting. An answer stays under its path
 * until it is three seconds old or the table is cleared.
 */
#include "model/FileCheck.h"
#include "model/FormatTime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tamber;
using namespace tamber::test;

TEST(FileCheck, AnswersLiveThreeSecondsOfTheGivenClock) {
    TempDir dir;
    FileCheck check;
    auto path = (dir / "late.txt").string();
    EXPECT_FALSE(check.exists(path, 100.0));
    writeFile(path, "x");
    EXPECT_FALSE(check.exists(path, 102.9)); // the old answer
    EXPECT_FALSE(check.exists(path, 99.0));  // an earlier clock reuses it too
    EXPECT_TRUE(check.exists(path, 103.0));  // asked again
    std::filesystem::remove(path);
    // The answer from 103.0 is one second old, so the removed file still counts as there until
    // forget() drops it.
    EXPECT_TRUE(check.exists(path, 104.0));
    check.forget();
    EXPECT_FALSE(check.exists(path, 104.0));
    EXPECT_TRUE(check.exists(dir.path().string(), 0)); // a folder counts
    EXPECT_FALSE(check.exists("", 0));
}

TEST(FileCheck, TableIsEmptiedWhenItPassesTheLimit) {
    FileCheck check;
    check.forget(); // on an empty table: nothing happens
    for (size_t i = 0; i < FileCheck::limit; ++i) check.exists("/nonexistent/" + std::to_string(i), 0);
    EXPECT_EQ(check.size(), FileCheck::limit);
    check.exists("/nonexistent/one-more", 0);
    // The name past the limit empties the full table and is then entered itself, hence 1 and not
    // 0.
    EXPECT_EQ(check.size(), 1u);
    EXPECT_FALSE(check.exists("/nonexistent/one-more", 1));
    EXPECT_EQ(&FileCheck::shared(), &FileCheck::shared());
}

TEST(FormatTime, Forms) {
    struct Row {
        double seconds;
        std::optional<double> rate;
        const char* text;
    } rows[] = {
        {0, {}, "0:00"},
        {65.9, {}, "1:05"},
        {3599, {}, "59:59"},
        {3723.5, {}, "1:02:03"},
        {-5, {}, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), {}, "0:00"},
        {std::numeric_limits<double>::infinity(), {}, "0:00"},
        {3723.5, 25.0, "01:02:03:12"},
        {59.999, 30.0, "00:00:59:29"},
        {1e300, {}, "0:00"},
    };
    // Fractions are cut, not rounded: 3723.5 seconds at 25 frames leave 12.5 frames, shown as 12.
    for (const Row& r : rows) EXPECT_EQ(formatTime(r.seconds, r.rate), r.text) << r.seconds;
}
