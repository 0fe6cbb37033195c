/*
 * Pins number text: a point as separator, a given count of decimals from fixed, at least one
 * decimal from shortest.
 */
#include "build/Numbers.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(Numbers, WrittenWithoutTheLocale) {
    EXPECT_EQ(fixed(12.5, 3), "12.500");
    EXPECT_EQ(fixed(25, 6), "25.000000");
    // The double nearest 0.05 lies slightly above it, so one decimal rounds to 0.1 and not 0.0.
    EXPECT_EQ(fixed(-0.05, 1), "-0.1");
    EXPECT_EQ(fixed(6, 1), "6.0");
    EXPECT_EQ(shortest(12.5), "12.5");
    EXPECT_EQ(shortest(0), "0.0");
    EXPECT_EQ(shortest(3), "3.0");
    EXPECT_EQ(shortest(4.0 / 3), "1.3333333333333333");
}
