#include "render/BlendModes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber {
namespace {

QImage filled(QColor colour) {
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

double lum(QColor c) { return 0.3 * c.redF() + 0.59 * c.greenF() + 0.11 * c.blueF(); }

QColor blended(QColor backdrop, QColor source, NonSeparableBlend mode, double opacity = 1.0) {
    QImage target = filled(backdrop);
    blendNonSeparable(target, filled(source), QPoint(0, 0), mode, opacity);
    return target.pixelColor(1, 1);
}

TEST(BlendModes, luminosityTakesTheSourcesLightness) {
    EXPECT_EQ(blended(Qt::red, Qt::white, NonSeparableBlend::luminosity), QColor(Qt::white));
    QColor c = blended(Qt::red, QColor::fromRgbF(0.5f, 0.5f, 0.5f), NonSeparableBlend::luminosity);
    EXPECT_NEAR(lum(c), 0.5, 0.01);
    EXPECT_GT(c.redF(), c.greenF());  // still reddish
}

TEST(BlendModes, colorKeepsTheBackdropsLightness) {
    QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    QColor c = blended(grey, Qt::blue, NonSeparableBlend::color);
    EXPECT_NEAR(lum(c), lum(grey), 0.01);
    EXPECT_GT(c.blueF(), c.redF());
    EXPECT_NEAR(c.redF(), c.greenF(), 0.01);
}

TEST(BlendModes, saturationAndHue) {
    // A grey source takes all colour out of the backdrop, leaving its lightness.
    QColor c = blended(Qt::red, QColor::fromRgbF(0.5f, 0.5f, 0.5f), NonSeparableBlend::saturation);
    EXPECT_NEAR(c.redF(), c.blueF(), 0.01);
    EXPECT_NEAR(lum(c), 0.3, 0.01);
    // Hue of green on a red backdrop: green at the red's saturation and lightness.
    QColor h = blended(Qt::red, Qt::green, NonSeparableBlend::hue);
    EXPECT_GT(h.greenF(), h.redF());
    EXPECT_NEAR(lum(h), 0.3, 0.01);
}

TEST(BlendModes, alphaComposesAsSourceOver) {
    // Over a clear target the source shows as it is; at opacity 0 nothing changes.
    EXPECT_EQ(blended(Qt::transparent, Qt::blue, NonSeparableBlend::color), QColor(Qt::blue));
    EXPECT_EQ(blended(Qt::red, Qt::blue, NonSeparableBlend::color, 0.0), QColor(Qt::red));
    QColor half = blended(Qt::transparent, Qt::blue, NonSeparableBlend::hue, 0.5);
    EXPECT_NEAR(half.alphaF(), 0.5, 0.01);
}

TEST(BlendModes, sourceIsPlacedAndClipped) {
    QImage target = filled(Qt::red);
    blendNonSeparable(target, filled(Qt::white), QPoint(2, 3), NonSeparableBlend::luminosity, 1.0);
    EXPECT_EQ(target.pixelColor(1, 3), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(2, 3), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(3, 2), QColor(Qt::red));
}

} // namespace
} // namespace tamber
