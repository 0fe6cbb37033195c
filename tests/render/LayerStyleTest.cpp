/*
 * Checks the effects drawn around and over a menu element: shadow, stroke, gradient, bevel and
 * their blending and opacity. Each test fills a LayerEffects, hands it to styled() for a plain
 * shape, draws that on a clear or coloured ground with drawn() and probes pixels picked so that
 * only one layer, or a known mix, can show there. The default frame covers 100 to 140 both ways,
 * and the probe positions are worked out from it.
 */
#include "render/MenuRenderer.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace test;
using Shadow = LayerEffects::Shadow;

// Draws one element on a clear 300 × 300 picture at one pixel per design unit, over an optional
// ground colour.
QImage drawn(const MenuElement& element, std::optional<QColor> ground = std::nullopt) {
    Project project = projectFor(DiscFormat::dvd);
    auto ctx = MenuRenderer::context(QSize(300, 300), {300, 300}, false);
    if (ground) ctx->painter().fillRect(QRectF(0, 0, 300, 300), *ground);
    MenuRenderer(project).draw(element, *ctx);
    return ctx->take();
}

// A changed default frame or colour would shift the probes of most tests here, which count on red
// at 100 to 140.
MenuElement styled(LayerEffects fx, RGBA colour = {1, 0, 0, 1}, Rect frame = {100, 100, 40, 40}) {
    MenuElement e = shapeElement(frame, colour);
    e.effects = fx;
    return e;
}

// Full spread with a size of 0 leaves no blur, so the shadow is an exact shifted copy of the shape
// and its edges can be probed to the pixel.
Shadow hardShadow(double angle, double distance, RGBA colour = {0, 0, 0, 1}, FXBlend blend = FXBlend::normal) {
    return Shadow{colour, 1, blend, angle, distance, 1, 0};
}

TEST(LayerStyle, dropShadowAt120DegreesLies5RightAnd866Down) {
    TempDir dir;
    LayerEffects fx;
    // The angle points to the light, so the shadow falls the opposite way: −cos 120° × 10 = 5 to
    // the right and sin 120° × 10 = 8.66 down.
    fx.dropShadow = hardShadow(120, 10);
    QImage picture = drawn(styled(fx));
    expectWritesCleanPNG(picture, dir / "shadow.png");
    // The element covers 100–140; its shadow 105–145 across and 108.66–148.66 down.
    EXPECT_EQ(picture.pixel(144, 120), qRgba(0, 0, 0, 255));
    EXPECT_EQ(alphaAt(picture, 145, 120), 0);
    EXPECT_EQ(alphaAt(picture, 120, 147), 255);
    // The shadow ends at 148.66, so row 148 is covered by 0.66, and 0.66 × 255 = 168.
    EXPECT_NEAR(alphaAt(picture, 120, 148), 168, 3);  // two thirds of the last row
    EXPECT_EQ(alphaAt(picture, 120, 149), 0);
    // This point is low enough for the shadow but left of its start at 105, which shows the shift
    // across.
    EXPECT_EQ(alphaAt(picture, 103, 145), 0);
    EXPECT_EQ(picture.pixel(120, 120), qRgb(255, 0, 0));  // the element above its shadow
}

TEST(LayerStyle, shadowSpreadHardensAndGrows) {
    LayerEffects soft;
    // A distance of 0 keeps the shadow centred behind the shape, so what shows outside 140 comes
    // from size and spread alone.
    soft.dropShadow = Shadow{{0, 0, 0, 1}, 1, FXBlend::normal, 90, 0, 0, 10};
    QImage blurred = drawn(styled(soft));
    int edge = alphaAt(blurred, 141, 120);
    EXPECT_GT(edge, 20);
    EXPECT_LT(edge, 200);
    EXPECT_GT(alphaAt(blurred, 146, 120), 0);  // blurred by 5, not grown

    LayerEffects solid;
    solid.dropShadow = Shadow{{0, 0, 0, 1}, 1, FXBlend::normal, 90, 0, 1, 10};
    QImage grown = drawn(styled(solid));
    // The edge moves from 140 to 150, so 148 is full and 151 clear.
    EXPECT_EQ(alphaAt(grown, 148, 120), 255);  // grown by 10, hard-edged
    EXPECT_EQ(alphaAt(grown, 151, 120), 0);
}

TEST(LayerStyle, centredStrokeReachesTwoPixelsEachWay) {
    TempDir dir;
    LayerEffects fx;
    fx.stroke = LayerEffects::Stroke{{0, 0, 1, 1}, 1, FXBlend::normal, 4, LayerEffects::StrokePosition::centre};
    QImage picture = drawn(styled(fx, {1, 1, 1, 1}));
    expectWritesCleanPNG(picture, dir / "stroke.png");
    EXPECT_EQ(alphaAt(picture, 97, 120), 0);
    // A width of 4 centred on the left edge at 100 covers 98 to 102, half over the shape and half
    // outside it.
    EXPECT_EQ(picture.pixel(98, 120), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(101, 120), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(102, 120), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(141, 120), qRgb(0, 0, 255));
    EXPECT_EQ(alphaAt(picture, 142, 120), 0);
}

TEST(LayerStyle, gradientOverlaysRunAlongTheirAngle) {
    TempDir dir;
    LayerEffects::GradientFill fill;
    fill.stops = {{1, {1, 1, 1, 1}}, {0, {0, 0, 0, 1}}};  // sorted by location before use
    fill.opacity = 1;
    fill.angle = 0;
    fill.style = LayerEffects::GradientStyle::linear;
    LayerEffects fx;
    fx.gradientOverlay = fill;
    QImage linear = drawn(styled(fx, {1, 0, 0, 1}, {50, 50, 200, 50}));
    expectWritesCleanPNG(linear, dir / "gradient.png");
    // Pixel 52 lies about 1% along the 200 wide box and pixel 247 about 99%, hence nearly black
    // and nearly white.
    EXPECT_LT(greyAt(linear, 52, 75), 10);
    EXPECT_GT(greyAt(linear, 247, 75), 245);
    EXPECT_NEAR(greyAt(linear, 150, 75), 128, 6);
    EXPECT_EQ(alphaAt(linear, 150, 45), 0);  // nothing outside the element

    fill.style = LayerEffects::GradientStyle::reflected;
    fx.gradientOverlay = fill;
    QImage reflected = drawn(styled(fx, {1, 0, 0, 1}, {50, 50, 200, 50}));
    EXPECT_GT(greyAt(reflected, 51, 75), 245);
    EXPECT_GT(greyAt(reflected, 248, 75), 245);
    // Reflected runs from the first stop in the middle to the last at both ends, so black sits at
    // 150.
    EXPECT_LT(greyAt(reflected, 150, 75), 10);

    fill.style = LayerEffects::GradientStyle::linear;
    fill.angle = 90;  // light from above: the last stop at the top
    fx.gradientOverlay = fill;
    QImage upwards = drawn(styled(fx, {1, 0, 0, 1}, {50, 50, 200, 50}));
    EXPECT_GT(greyAt(upwards, 150, 52), greyAt(upwards, 150, 97) + 100);
}

TEST(LayerStyle, bevelsDrawOutsideOrInsideByStyle) {
    // The depth starts above 1 on purpose: the last check sets it to 1 and expects the same
    // picture.
    LayerEffects::Bevel bevel{LayerEffects::BevelStyle::outer, 3, 6, 0, 90, true, {1, 1, 1, 1}, 1,
                              FXBlend::normal, {0, 0, 0, 1}, 1, FXBlend::normal};
    LayerEffects fx;
    fx.bevel = bevel;
    QImage outer = drawn(styled(fx, {0.5, 0.5, 0.5, 1}));
    // Row 102 is just inside the top edge at 100 and row 97 just outside it, so the two probes
    // tell which side the bevel was drawn on.
    EXPECT_EQ(outer.pixel(120, 102), qRgb(128, 128, 128));  // inside untouched
    EXPECT_GT(alphaAt(outer, 120, 97), 0);                   // outside lit

    fx.bevel->style = LayerEffects::BevelStyle::inner;
    QImage inner = drawn(styled(fx, {0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(alphaAt(inner, 120, 97), 0);
    EXPECT_GT(greyAt(inner, 120, 101), 140);  // light from above: the top edge brighter
    EXPECT_LT(greyAt(inner, 120, 138), 110);  // and the bottom darker

    fx.bevel->depth = 1;  // depth beyond 1 draws as 1
    EXPECT_EQ(drawn(styled(fx, {0.5, 0.5, 0.5, 1})), inner);
}

TEST(LayerStyle, opacityAppliesToEachLayerOnItsOwn) {
    LayerEffects fx;
    fx.dropShadow = hardShadow(120, 10);
    MenuElement e = styled(fx);
    e.opacity = 0.5;
    QImage picture = drawn(e);
    // Beyond 140 both ways there is only shadow, and before 105 only the element, so each shows
    // its own half: 0.5 × 255 = 128.
    EXPECT_NEAR(alphaAt(picture, 143, 145), 128, 2);  // shadow alone
    EXPECT_NEAR(alphaAt(picture, 102, 102), 128, 2);  // element alone
    // Where both lie, both show at half: 0.5 + 0.5 × 0.5.
    EXPECT_NEAR(alphaAt(picture, 120, 120), 191, 2);
}

TEST(LayerStyle, nonSeparableBlendsMixWithWhatIsBelow) {
    LayerEffects fx;
    fx.dropShadow = hardShadow(120, 10, {0.5, 0.5, 0.5, 1}, FXBlend::luminosity);
    QImage picture = drawn(styled(fx, {0, 0, 0, 1}), QColor(Qt::red));
    // The point lies right of the black element, which ends at 140, but inside the shadow, which
    // ends at 145.
    QColor shadow = picture.pixelColor(143, 130);
    EXPECT_GT(shadow.red(), shadow.green() + 50);  // red kept, lightness taken from the grey
    EXPECT_GT(shadow.green(), 60);
    fx.dropShadow->blend = FXBlend::normal;
    QColor plain = drawn(styled(fx, {0, 0, 0, 1}), QColor(Qt::red)).pixelColor(143, 130);
    // With the normal blend the opaque grey covers the red ground, so no red is left over.
    EXPECT_NEAR(plain.red(), plain.green(), 2);
}

TEST(LayerStyle, styledElementsKeepTheirCaptions) {
    TempDir dir;
    LayerEffects fx;
    fx.stroke = LayerEffects::Stroke{{0, 0, 1, 1}, 1, FXBlend::normal, 2, LayerEffects::StrokePosition::outside};
    MenuElement e = styled(fx, {1, 1, 1, 1}, {100, 40, 100, 40});
    TextStyle caption;
    caption.string = "CAPTION";
    caption.size = 30;
    // Without a text shadow, strong alpha below the frame can come only from the letters.
    caption.shadow = false;
    e.caption = caption;  // box (100, 88, 100, 40.5), far outside the frame's reach of 4
    QImage picture = drawn(e);
    expectWritesCleanPNG(picture, dir / "caption.png");
    int strongest = 0;
    for (int y = 92; y < 126; ++y)
        for (int x = 100; x < 200; ++x) strongest = std::max(strongest, alphaAt(picture, x, y));
    // Letter edges are partly covered, so the strongest pixel counts. It would stay 0 if the
    // styled picture were cut off at the frame's reach, which ends at 80 + 4 = 84, above the
    // caption.
    EXPECT_EQ(strongest, 255);
}

TEST(LayerStyle, switchedOffOrUnusableStylesDrawThePlainElement) {
    LayerEffects fx;
    fx.dropShadow = hardShadow(120, 10);
    fx.on = false;
    QImage off = drawn(styled(fx));
    EXPECT_EQ(alphaAt(off, 143, 145), 0);
    EXPECT_EQ(off.pixel(120, 120), qRgb(255, 0, 0));

    fx.on = true;
    QImage huge = drawn(styled(fx, {1, 0, 0, 1}, {100, 100, 2e6, 40}));  // a box of a million pixels or more
    EXPECT_EQ(huge.pixel(120, 120), qRgb(255, 0, 0));
    // Row 147 lies below the element but within where the shadow would fall, so a clear pixel
    // shows the effects were left out.
    EXPECT_EQ(alphaAt(huge, 120, 147), 0);
}

} // namespace
} // namespace tamber
