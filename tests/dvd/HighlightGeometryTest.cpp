#include "dvd/HighlightGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tamber;
using R = Highlight::Rect;

TEST(HighlightGeometry, PixelRectangles) {
    // A 16:9 PAL menu: designed at 1024 × 576, drawn at 720 × 576.
    EXPECT_EQ(pixelRect(102.4, 100, 204.8, 140.5, 720, 576, 1024, 576), (R{72, 100, 144, 140}));
    // Right of the picture, left of it, and collapsed to nothing: still two pixels wide.
    EXPECT_EQ(pixelRect(2000, 10, 2100, 20, 720, 576, 1024, 576), (R{718, 10, 719, 20}));
    EXPECT_EQ(pixelRect(-300, 10, -200, 20, 720, 576, 1024, 576), (R{0, 10, 1, 20}));
    EXPECT_EQ(pixelRect(50, 700, 50, 800, 720, 576, 1024, 576), (R{35, 574, 36, 575}));
    double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(pixelRect(inf, inf, inf, inf, 720, 480, 854, 480), (R{0, 0, 1, 1}));
}

TEST(HighlightGeometry, LetterboxBand) {
    // PAL: the band starts at line 72 and is 432 lines high.
    EXPECT_EQ(letterboxRect(R{5, 100, 50, 140}, 576), (R{5, 147, 50, 177}));
    EXPECT_EQ(letterboxRect(R{5, 0, 50, 575}, 576), (R{5, 72, 50, 503}));
    // NTSC: from line 60, 360 lines high.
    EXPECT_EQ(letterboxRect(R{5, 0, 50, 479}, 480), (R{5, 60, 50, 419}));
}
