/*
 * Checks how numbers, durations and sizes are written as text, with the values on both sides of
 * each change of wording or unit.
 */
#include "model/Numbers.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(Numbers, WrittenWithoutTheLocale) {
    EXPECT_EQ(fixed(12.5, 3), "12.500");
    EXPECT_EQ(fixed(25, 6), "25.000000");
    EXPECT_EQ(fixed(-0.05, 1), "-0.1");
    EXPECT_EQ(fixed(6, 1), "6.0");
    EXPECT_EQ(shortest(12.5), "12.5");
    // Whole numbers keep a ".0".
    EXPECT_EQ(shortest(0), "0.0");
    EXPECT_EQ(shortest(3), "3.0");
    EXPECT_EQ(shortest(4.0 / 3), "1.3333333333333333");
}

TEST(Numbers, RoughTime) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "under 2 min"},        {89, "under 2 min"},      {90, "about 2 min"},
                 {150, "about 3 min"},      {3599, "about 60 min"},   {3600, "about 1.0 hours"},
                 {5400, "about 1.5 hours"}, {36000, "about 10.0 hours"}};
    // Minutes are rounded, halves upwards: 150 seconds are 2.5 and read as 3. Hours start at 3600,
    // so 3599 still gives 60 minutes.
    for (const Case& c : cases) EXPECT_EQ(roughTime(c.seconds), c.text) << c.seconds;
}

TEST(Numbers, RoughSize) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    } cases[] = {{0, "1 MB"},           {500'000, "1 MB"},         {1'999'999, "1 MB"},
                 {999'999'999, "999 MB"}, {1'000'000'000, "1.0 GB"}, {4'700'372'992, "4.7 GB"}};
    // Megabytes are cut, not rounded, and never fall below 1.
    for (const Case& c : cases) EXPECT_EQ(roughSize(c.bytes), c.text) << c.bytes;
}
