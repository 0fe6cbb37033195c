#include "render/SlideshowRenderer.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber {
namespace {

using namespace test;

// A picture file of one colour.
std::string picture(const TempDir& dir, const std::string& name, QColor colour, QSize size = QSize(160, 90)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    std::string path = (dir / name).string();
    image.save(QString::fromStdString(path));
    return path;
}

Slideshow showOf(const std::vector<std::string>& paths, Transition transition = Transition::crossfade) {
    Slideshow show;
    for (const auto& path : paths) show.slides.push_back(Slide{UUID::random(), path, std::nullopt, std::nullopt});
    show.transition = transition;
    return show;
}

TEST(SlideshowRenderer, anEmptyShowIsBlack) {
    SlideshowRenderer renderer(Slideshow{}, QSize(64, 36));
    QImage frame = renderer.render(3);
    ASSERT_EQ(frame.size(), QSize(64, 36));
    EXPECT_EQ(frame.pixel(10, 10), qRgb(0, 0, 0));
}

TEST(SlideshowRenderer, panAndZoomFollowTheEasedPath) {
    Slideshow show = showOf({"a", "b"});
    show.kenBurns = true;
    show.kenBurnsZoom = 1.2;
    show.transition = Transition::none;
    const QSize size(1000, 500);
    SlideshowRenderer renderer(show, size);
    const QSizeF same(1000, 500);  // a picture of the output's shape fills it exactly at zoom 1
    auto centreOffset = [&](QRectF r) { return r.center() - QPointF(500, 250); };

    // Slide 0 grows from 1.0 to 1.2 while moving from (−0.05 W, −0.02 H) to (+0.05 W, +0.02 H),
    // y upwards (so rows move the other way).
    QRectF start = renderer.placement(0, 0, same), end = renderer.placement(0, 5, same);
    EXPECT_NEAR(start.width(), 1000, 1e-9);
    EXPECT_NEAR(end.width(), 1200, 1e-9);
    EXPECT_NEAR(centreOffset(start).x(), -50, 1e-9);
    EXPECT_NEAR(centreOffset(start).y(), 10, 1e-9);
    EXPECT_NEAR(centreOffset(end).x(), 50, 1e-9);
    EXPECT_NEAR(centreOffset(end).y(), -10, 1e-9);
    // Mid-slide: eased progress 0.5, no pan.
    QRectF middle = renderer.placement(0, 2.5, same);
    EXPECT_NEAR(middle.width(), 1100, 1e-9);
    EXPECT_NEAR(centreOffset(middle).manhattanLength(), 0, 1e-9);
    // Slide 1 shrinks from 1.2 to 1.0 while moving from (+0.05 W, −0.015 H) to (−0.05 W, +0.015 H).
    QRectF second = renderer.placement(1, 0, same), secondEnd = renderer.placement(1, 5, same);
    EXPECT_NEAR(second.width(), 1200, 1e-9);
    EXPECT_NEAR(secondEnd.width(), 1000, 1e-9);
    EXPECT_NEAR(centreOffset(second).x(), 50, 1e-9);
    EXPECT_NEAR(centreOffset(second).y(), 7.5, 1e-9);
    // Past the end the final position holds.
    EXPECT_EQ(renderer.placement(0, 50, same), end);
}

TEST(SlideshowRenderer, shortSlidesReachTheirEndAtHalfASecond) {
    Slideshow show = showOf({"a"});
    show.kenBurns = true;
    show.slides[0].duration = 0.3;
    SlideshowRenderer renderer(show, QSize(100, 100));
    QSizeF square(100, 100);
    EXPECT_EQ(renderer.placement(0, 0.5, square), renderer.placement(0, 10, square));
    EXPECT_NE(renderer.placement(0, 0.4, square), renderer.placement(0, 0.5, square));
}

TEST(SlideshowRenderer, fitShowsBarsAndFillCrops) {
    TempDir dir;
    std::string tall = picture(dir, "tall.png", Qt::white, QSize(90, 160));
    Slideshow show = showOf({tall});
    show.fit = SlideFit::fit;
    QImage fitted = SlideshowRenderer(show, QSize(320, 180)).render(1);
    expectWritesCleanPNG(fitted, dir / "fit.png");
    EXPECT_EQ(fitted.pixel(5, 90), qRgb(0, 0, 0));
    EXPECT_EQ(fitted.pixel(160, 90), qRgb(255, 255, 255));
    show.fit = SlideFit::fill;
    EXPECT_EQ(SlideshowRenderer(show, QSize(320, 180)).render(1).pixel(5, 90), qRgb(255, 255, 255));
    // A slide's own fit wins over the show's.
    show.slides[0].fit = SlideFit::fit;
    EXPECT_EQ(SlideshowRenderer(show, QSize(320, 180)).render(1).pixel(5, 90), qRgb(0, 0, 0));
}

TEST(SlideshowRenderer, transitions) {
    TempDir dir;
    std::string red = picture(dir, "red.png", Qt::red), blue = picture(dir, "blue.png", Qt::blue);
    const QSize size(160, 90);
    // Slides of 5 s with 1 s transitions: the second starts at 4.
    SlideshowRenderer fade(showOf({red, blue}), size);
    EXPECT_EQ(fade.starts(), (std::vector<double>{0, 4}));
    EXPECT_EQ(fade.render(3.9).pixel(80, 45), qRgb(255, 0, 0));
    EXPECT_EQ(fade.render(4).pixel(80, 45), qRgb(255, 0, 0));  // p = 0: the outgoing slide
    QColor half = fade.render(4.5).pixelColor(80, 45);
    EXPECT_NEAR(half.red(), 128, 2);
    EXPECT_NEAR(half.blue(), 128, 2);
    EXPECT_EQ(fade.render(5).pixel(80, 45), qRgb(0, 0, 255));  // p = 1: the incoming one

    SlideshowRenderer slide(showOf({red, blue}, Transition::slideLeft), size);
    QImage moving = slide.render(4.5);  // the incoming slide covers the right half
    EXPECT_EQ(moving.pixel(40, 45), qRgb(255, 0, 0));
    EXPECT_EQ(moving.pixel(120, 45), qRgb(0, 0, 255));

    SlideshowRenderer wipe(showOf({red, blue}, Transition::wipe), size);
    QImage wiped = wipe.render(4.25);  // uncovered from the left, a quarter of the way
    EXPECT_EQ(wiped.pixel(20, 45), qRgb(0, 0, 255));
    EXPECT_EQ(wiped.pixel(60, 45), qRgb(255, 0, 0));

    // A cut changes slides on the frame where the next start is reached: slides start at 0 and 5.
    SlideshowRenderer cut(showOf({red, blue}, Transition::none), size);
    EXPECT_EQ(cut.render(4.99).pixel(80, 45), qRgb(255, 0, 0));
    EXPECT_EQ(cut.render(5).pixel(80, 45), qRgb(0, 0, 255));
    // Before the first start the first slide shows; a missing picture is black.
    EXPECT_EQ(cut.render(-1).pixel(80, 45), qRgb(255, 0, 0));
    SlideshowRenderer missing(showOf({(dir / "gone.png").string()}), size);
    EXPECT_EQ(missing.render(1).pixel(80, 45), qRgb(0, 0, 0));
}

TEST(SlideshowRenderer, valuesThatCannotPlayAreReplaced) {
    Slideshow show = showOf({"a", "b"});
    show.slideLength = std::numeric_limits<double>::infinity();
    show.kenBurnsZoom = std::nan("");
    show.slides[1].duration = std::numeric_limits<double>::infinity();
    Slideshow playable = SlideshowRenderer::playable(show);
    EXPECT_EQ(playable.slideLength, 5);
    EXPECT_EQ(playable.kenBurnsZoom, 1.15);
    EXPECT_FALSE(playable.slides[1].duration);
    EXPECT_TRUE(std::isfinite(playable.duration()));
    SlideshowRenderer renderer(show, QSize(32, 18));
    EXPECT_EQ(renderer.render(std::nan("")).size(), QSize(32, 18));
}

// Lengths of 0, below 0 or not a number count half a second, as the model says, in the played
// slideshow too: chapters, end points and the encode must agree.
TEST(SlideshowRenderer, shortLengthsFollowTheModel) {
    for (double length : {0.0, -3.0, 0.2, std::nan("")}) {
        Slideshow show = showOf({"a", "b", "c"});
        show.slideLength = length;
        show.slides[2].duration = length;
        Slideshow playable = SlideshowRenderer::playable(show);
        EXPECT_DOUBLE_EQ(playable.duration(), show.duration()) << length;
        EXPECT_EQ(playable.starts(), show.starts()) << length;
        EXPECT_DOUBLE_EQ(playable.slideLengthOf(playable.slides[2]), 0.5) << length;
    }
}

} // namespace
} // namespace tamber
