/*
 * Checks the filters on coverage planes: growing, shrinking, blurring, shifting, combining and
 * colouring. Most tests build a small plane whose result can be worked out by hand, run one filter
 * and probe single pixels or the covered span of a row. The blur and the shift are judged by total
 * coverage and its spread or centre, since their output has no hard edge to probe.
 */
#include "render/LayerFilters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber {
namespace {

using namespace LayerFilters;

// A plane of w × h with the square [left, left + side) × [top, top + side) covered.
AlphaPlane square(int w, int h, int left, int top, int side) {
    AlphaPlane plane(w, h);
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x) plane.at(x, y) = 1;
    return plane;
}

// The covered span of one row (coverage above one half), as [first, last].
std::pair<int, int> span(const AlphaPlane& plane, int y) {
    // A row with nothing above one half gives {-1, -1}; gaps between the first and last covered
    // pixel go unnoticed.
    int first = -1, last = -1;
    for (int x = 0; x < plane.width(); ++x)
        if (plane.at(x, y) > 0.5f) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

TEST(LayerFilters, dilateGrowsByADisc) {
    AlphaPlane grown = dilate(square(60, 60, 20, 20, 20), 5);
    // The square covers pixels 20 to 39, so a radius of 5 gives 20 − 5 = 15 to 39 + 5 = 44.
    EXPECT_EQ(span(grown, 30), std::make_pair(15, 44));
    EXPECT_FLOAT_EQ(grown.at(30, 15), 1.0f);
    // The corners round off: (15, 15) lies 7.1 from the nearest covered pixel.
    EXPECT_FLOAT_EQ(grown.at(15, 15), 0.0f);
    // (17, 17) lies 3 × √2 = 4.2 from the corner pixel (20, 20), within the radius of 5.
    EXPECT_GT(grown.at(17, 17), 0.5f);
}

TEST(LayerFilters, erodeShrinksAndTreatsOutsideAsClear) {
    EXPECT_EQ(span(erode(square(60, 60, 20, 20, 20), 5), 30), std::make_pair(25, 34));
    // A fully covered plane erodes from its edges, since beyond it all is clear.
    AlphaPlane full(20, 20, 1.0f);
    EXPECT_EQ(span(erode(full, 3), 10), std::make_pair(3, 16));
}

TEST(LayerFilters, morphologyKeepsSubPixelEdges) {
    AlphaPlane plane(40, 1);
    for (int x = 0; x < 10; ++x) plane.at(x, 0) = 1;
    plane.at(10, 0) = 0.3f;  // the edge lies 0.3 into pixel 10
    AlphaPlane grown = dilate(plane, 2);
    EXPECT_FLOAT_EQ(grown.at(11, 0), 1.0f);
    // Pixel 12 is 2 away from pixel 10 and takes its 0.3, while pixel 11 still reaches the full
    // pixel 9.
    EXPECT_NEAR(grown.at(12, 0), 0.3f, 1e-5);
    EXPECT_FLOAT_EQ(grown.at(13, 0), 0.0f);
}

TEST(LayerFilters, smallRadiiAreSkippedAndLargeOnesCapped) {
    AlphaPlane plane = square(30, 30, 10, 10, 10);
    EXPECT_EQ(span(dilate(plane, 0.4), 15), span(plane, 15));
    EXPECT_EQ(span(erode(plane, 0.4), 15), span(plane, 15));
    EXPECT_EQ(blur(plane, 0.2).at(10, 15), 1.0f);
    AlphaPlane wide(500, 1);
    wide.at(0, 0) = 1;
    // The radius is cut to 200, so the one covered pixel at 0 reaches 200 and not the plane's end
    // at 499.
    EXPECT_EQ(span(dilate(wide, 1000), 0), std::make_pair(0, 200));
    EXPECT_EQ(span(dilate(wide, std::nan("")), 0), std::make_pair(0, 0));
}

TEST(LayerFilters, blurSpreadsAnImpulseWithTheGivenDeviation) {
    for (double sigma : {1.0, 2.5, 6.0}) {
        SCOPED_TRACE(sigma);
        AlphaPlane plane(201, 201);
        plane.at(100, 100) = 1;
        AlphaPlane soft = blur(plane, sigma);
        double mass = 0, variance = 0;
        for (int x = 0; x < 201; ++x) {
            for (int y = 0; y < 201; ++y) mass += soft.at(x, y);
            double column = 0;
            for (int y = 0; y < 201; ++y) column += soft.at(x, y);
            // Each column's sum is weighted by its squared distance from the centre, which gives
            // the variance across. Even at a deviation of 6 the plane's edge is over 16 deviations
            // away, so no coverage worth counting is lost there.
            variance += column * (x - 100) * (x - 100);
        }
        EXPECT_NEAR(mass, 1.0, 1e-4);
        EXPECT_NEAR(std::sqrt(variance / mass), sigma, 0.02 * sigma);
        EXPECT_NEAR(soft.at(100 - 3, 100), soft.at(100 + 3, 100), 1e-6);
        EXPECT_NEAR(soft.at(100, 100 - 3), soft.at(100 + 3, 100), 1e-6);
    }
}

TEST(LayerFilters, movedShiftsByFractions) {
    AlphaPlane plane = square(60, 60, 10, 10, 10);
    AlphaPlane shifted = moved(plane, 5, 8.66);
    double mass = 0, cx = 0, cy = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            mass += shifted.at(x, y);
            cx += shifted.at(x, y) * x;
            cy += shifted.at(x, y) * y;
        }
    EXPECT_NEAR(mass, 100, 1e-3);
    // Pixels 10 to 19 have their centre at 14.5, and the 10 × 10 square weighs 100 before and
    // after the move.
    EXPECT_NEAR(cx / mass, 14.5 + 5, 1e-3);
    EXPECT_NEAR(cy / mass, 14.5 + 8.66, 1e-3);
    // The square now lies at −20 to −11, outside the plane, and must leave nothing behind.
    EXPECT_FLOAT_EQ(moved(plane, -30, 0).at(5, 15), 0.0f);
}

TEST(LayerFilters, compositingOfPlanes) {
    AlphaPlane a(1, 1, 0.8f), b(1, 1, 0.25f);
    EXPECT_FLOAT_EQ(sourceIn(a, b).at(0, 0), 0.2f);
    // What b leaves uncovered is kept: 0.8 × (1 − 0.25) = 0.6.
    EXPECT_FLOAT_EQ(sourceOut(a, b).at(0, 0), 0.6f);
    EXPECT_FLOAT_EQ(invertAlpha(b).at(0, 0), 0.75f);
}

TEST(LayerFilters, colorizeMakesPremultipliedColour) {
    QImage picture = colorize(AlphaPlane(2, 2, 1.0f), 1.0, 0.5, 0.0, 0.8, 0.5);
    ASSERT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    QRgb p = picture.pixel(1, 1);
    EXPECT_EQ(qAlpha(p), 102);  // 1 × 0.8 × 0.5
    EXPECT_EQ(qRed(p), 102);
    // Premultiplied green is 0.5 of the alpha: 102 × 0.5 = 51.
    EXPECT_EQ(qGreen(p), 51);
    EXPECT_EQ(qBlue(p), 0);
    // An opacity that is not a number draws nothing, even with colour values outside 0 to 1.
    EXPECT_EQ(qAlpha(colorize(AlphaPlane(1, 1, 1.0f), 2.0, -1.0, 0.0, 1.0, std::nan("")).pixel(0, 0)), 0);
}

} // namespace
} // namespace tamber
