#include "build/Numbers.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(Numbers, WrittenWithoutTheLocale) {
    EXPECT_EQ(fixed(12.5, 3), "12.500");
    EXPECT_EQ(fixed(25, 6), "25.000000");
    EXPECT_EQ(fixed(-0.05, 1), "-0.1");
    EXPECT_EQ(fixed(6, 1), "6.0");
    EXPECT_EQ(shortest(12.5), "12.5");
    EXPECT_EQ(shortest(0), "0.0");
    EXPECT_EQ(shortest(3), "3.0");
    EXPECT_EQ(shortest(4.0 / 3), "1.3333333333333333");
}

TEST(Numbers, Read) {
    EXPECT_EQ(parseInteger("1500"), 1500);
    EXPECT_EQ(parseInteger("-3"), -3);
    EXPECT_EQ(parseInteger("+3"), 3);
    EXPECT_FALSE(parseInteger("3.0"));
    EXPECT_FALSE(parseInteger(""));
    EXPECT_FALSE(parseInteger("N/A"));
    EXPECT_EQ(parseNumber(" 0.040000"), 0.04);
    EXPECT_FALSE(parseNumber("N/A"));
    EXPECT_FALSE(parseNumber("1,5"));
}
