/*
 * Checks the choice of a dual-layer break: each candidate is a set's start plus an offset inside
 * that set, padded up to a multiple of 16 sectors, and the smallest valid result wins.
 */
#include "build/dvd/DVDLayerBreak.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::DVDLayerBreak;

namespace {

// Set numbers in the keys count from 1, while setStarts counts from 0.
Layout layout(std::int64_t total, std::vector<std::int64_t> setStarts) {
    Layout l;
    l.totalSectors = total;
    for (std::size_t i = 0; i < setStarts.size(); ++i) l.fileStarts[titleVOBKey(i + 1)] = setStarts[i];
    return l;
}

} // namespace

TEST(DVDLayerBreak, Keys) {
    EXPECT_EQ(titleVOBKey(1), "VIDEO_TS/VTS_01_1.VOB");
    EXPECT_EQ(titleVOBKey(12), "VIDEO_TS/VTS_12_1.VOB");
}

TEST(DVDLayerBreak, PadsToSixteenSectors) {
    // 1,000,000 + 600,003 = 1,600,003, and 13 more reaches 1,600,016, a multiple of 16. The offset
    // in rel stays unpadded.
    auto c = best(layout(3'000'000, {1'000'000}), {{600'003}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pad, 13);
    EXPECT_EQ(c->l0, 1'600'016);
    EXPECT_EQ(c->rel, 600'003);
}

TEST(DVDLayerBreak, LayerOneNeverLarger) {
    // 1,499,990 would pad by 10 to 1,500,000 on a disc of 3,000,020: layer 1 larger.
    EXPECT_FALSE(best(layout(3'000'000, {0}), {{1'499'990}}));
    auto c = best(layout(3'000'000, {0}), {{1'499'990, 1'500'030}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->l0, 1'500'032);
    EXPECT_EQ(c->pad, 2);
}

TEST(DVDLayerBreak, SmallestBreakWinsAcrossSets) {
    // The second set gives 1,400,000 + 200,000 = 1,600,000, below the first set's 1,800,000. Its
    // other offset gives 1,400,160, which would leave layer 1 larger. The index v counts from 0.
    auto c = best(layout(3'000'000, {100'000, 1'400'000}), {{1'700'000, 100}, {200'000, 160}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->v, 1u);
    EXPECT_EQ(c->l0, 1'600'000);
    // A set missing from the layout offers nothing.
    EXPECT_FALSE(best(layout(3'000'000, {}), {{1'600'000}}));
}

TEST(DVDLayerBreak, Validity) {
    EXPECT_TRUE(isValid(lowestBreak, 2 * lowestBreak));
    // Both layers are equal here, so the lower bound alone refuses it.
    EXPECT_FALSE(isValid(lowestBreak - 16, 2 * lowestBreak - 32));
    EXPECT_TRUE(isValid(layerCapacity, discCapacity));
    EXPECT_FALSE(isValid(layerCapacity + 16, layerCapacity + 16));
    EXPECT_FALSE(isValid(1'600'001, 3'000'000));
}
