/*
 * Checks how byte fields are read out of a buffer: a read outside it gives zero or empty text and
 * marks the ByteReader as cut short, while readBigEndian returns an empty result.
 */
#include "model/ByteReader.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(ByteByteReader, FieldsOutsideTheFileMarkItCutShort) {
    ByteReader r({0x41, 0x42, 0x00, 0x07});
    // The zero byte inside the text reads as a space and the unprintable 7 as a question mark.
    EXPECT_EQ(r.text(0, 4), "AB ?");
    EXPECT_FALSE(r.cutShort());
    EXPECT_EQ(r.number(0, 2), 0x4142);
    EXPECT_FALSE(r.cutShort());
    for (auto [offset, count] : {std::pair{0, 0}, std::pair{0, 9}, std::pair{1, 4}, std::pair{-1, 1}}) {
        ByteReader probe({1, 2, 3, 4});
        EXPECT_EQ(probe.number(offset, count), 0);
        EXPECT_TRUE(probe.cutShort()) << offset << " " << count;
    }
    ByteReader short_({1});
    EXPECT_EQ(short_.text(0, 2), "");
    EXPECT_TRUE(short_.cutShort());

    // Zeros after the last letter are dropped, not turned into 28 spaces.
    std::vector<std::uint8_t> field(32, 0);
    field[0] = 'A', field[1] = 'C', field[2] = 'M', field[3] = 'E';
    EXPECT_EQ(ByteReader(field).text(0, 32), "ACME");
}

TEST(ByteReader, BigEndianFieldsInsideOnly) {
    const std::vector<std::uint8_t> b{1, 2, 3};
    EXPECT_EQ(readBigEndian(b, 0, 2), 0x0102);
    EXPECT_EQ(readBigEndian(b, 1, 2), 0x0203);
    EXPECT_EQ(readBigEndian(b, 0, 0), 0);
    for (auto [offset, count] : {std::pair{2, 2}, std::pair{-1, 1}, std::pair{0, 9}, std::pair{4, 0}})
        EXPECT_FALSE(readBigEndian(b, offset, count)) << offset << " " << count;
}
