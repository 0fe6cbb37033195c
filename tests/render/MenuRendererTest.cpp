/*
 * Checks the menu drawing: highlight masks and rectangles, backgrounds, previews, captions,
 * shapes, text fitting and use from several threads. The mask tests build a one-button menu with
 * buttonMenu() and pass it through maskOf(), then compare grey values with positions worked out
 * from the button's frame. The other tests make a context of a given pixel and design size, draw
 * into it and take the finished picture out to probe it. The lengths of the marks follow a unit m,
 * the design height / 150 but at least 3.
 */
#include "render/MenuRenderer.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>


namespace tamber {
namespace {

using namespace test;

// Keeps the menu with the project it is drawn for, since the renderer is built from the project
// while the mask call needs the menu and its button.
struct Drawn {
    Project project;
    DiscMenu menu;
};

// A Blu-ray project (design 1920 × 1080) with one menu whose one button is a shape.
Drawn buttonMenu(HighlightStyle style, Rect frame) {
    Drawn d{projectFor(DiscFormat::bluray), {}};
    MenuElement shape = shapeElement(frame);
    MenuButton button;
    // The button holds only the shape's id, so the shape must also be among the menu's elements
    // for a box to be found.
    button.elementIDs = {shape.id};
    d.menu.elements.push_back(shape);
    d.menu.buttons.push_back(button);
    d.menu.highlight = style;
    return d;
}

QImage maskOf(const Drawn& d, QSize pixels = QSize(1920, 1080)) {
    return MenuRenderer(d.project).highlightMask(d.menu, d.menu.buttons[0], pixels);
}

TEST(HighlightMask, underlineSitsBelowTheButtonOnA1080Design) {
    TempDir dir;
    Drawn d = buttonMenu(HighlightStyle::underline, {800, 500, 320, 100});
    // With m = 1080 / 150 = 7.2, the bar starts m below the button's bottom at 600 and is 1.4 m =
    // 10.08 high.
    QImage mask = maskOf(d);
    ASSERT_EQ(mask.format(), QImage::Format_Grayscale8);
    expectWritesCleanPNG(mask, dir / "underline.png");
    // m = 7.2: the bar runs from 607.2 to 617.28, as wide as the button.
    EXPECT_EQ(greyAt(mask, 960, 606), 0);
    // Row 607 is covered from 607.2 on, so 0.8 × 255 = 204.
    EXPECT_NEAR(greyAt(mask, 960, 607), 204, 3);
    EXPECT_EQ(greyAt(mask, 960, 612), 255);
    // Row 617 is covered up to 617.28, so 0.28 × 255 = 71.
    EXPECT_NEAR(greyAt(mask, 960, 617), 71, 3);
    EXPECT_EQ(greyAt(mask, 960, 618), 0);
    EXPECT_EQ(greyAt(mask, 801, 612), 255);
    EXPECT_EQ(greyAt(mask, 798, 612), 0);
    EXPECT_EQ(greyAt(mask, 960, 550), 0);  // the button itself is not part of the mask
}

TEST(HighlightMask, outlineAndDot) {
    TempDir dir;
    QImage outline = maskOf(buttonMenu(HighlightStyle::outline, {800, 500, 320, 100}));
    expectWritesCleanPNG(outline, dir / "outline.png");
    // The stroke covers 7.2 to 14.4 outside the button.
    EXPECT_EQ(greyAt(outline, 789, 550), 255);
    EXPECT_EQ(greyAt(outline, 795, 550), 0);
    EXPECT_EQ(greyAt(outline, 784, 550), 0);
    // Below the button's bottom at 600 the stroke covers 607.2 to 614.4.
    EXPECT_EQ(greyAt(outline, 960, 611), 255);

    // A button 100 high: h = 40, the triangle from x 744 to its tip at 784, rows 530 to 570.
    QImage dot = maskOf(buttonMenu(HighlightStyle::dot, {800, 500, 320, 100}));
    expectWritesCleanPNG(dot, dir / "dot.png");
    // The triangle stands left of the button at 800: its tip at 800 − 0.4 h = 784 and its base at
    // 800 − 1.4 h = 744, centred on row 550.
    EXPECT_EQ(greyAt(dot, 750, 550), 255);
    EXPECT_EQ(greyAt(dot, 790, 550), 0);
    EXPECT_EQ(greyAt(dot, 750, 528), 0);
    EXPECT_EQ(greyAt(dot, 740, 550), 0);
}

TEST(HighlightMask, scalesWithThePixelSizeAndIsNoneForAButtonWithoutElements) {
    Drawn d = buttonMenu(HighlightStyle::underline, {800, 500, 320, 100});
    QImage half = maskOf(d, QSize(960, 540));
    // The design stays 1920 × 1080, so positions halve: 607.2 becomes 303.6 and 617.28 becomes
    // 308.64.
    EXPECT_EQ(greyAt(half, 480, 306), 255);  // bar from 303.6 to 308.64
    EXPECT_EQ(greyAt(half, 480, 300), 0);
    // An id that belongs to no element leaves the button without a box, and the result is a null
    // image, not a black one.
    d.menu.buttons[0].elementIDs = {UUID::random()};
    EXPECT_TRUE(maskOf(d).isNull());
}

TEST(HighlightRect, coversTheMarkByStyle) {
    const Size hd{1920, 1080};
    const Rect b{100, 200, 300, 50};
    Rect underline = MenuRenderer::highlightRect(b, HighlightStyle::underline, hd);
    // The rectangle reaches 3 m = 21.6 below the button, past the bar's own end at 2.4 m = 17.28.
    EXPECT_NEAR(underline.maxY() - b.maxY(), 21.6, 1e-9);
    EXPECT_NEAR(underline.minX(), 100, 1e-9);
    Rect outline = MenuRenderer::highlightRect(b, HighlightStyle::outline, hd);
    // The margin is 2.5 m = 18 on each side, while the stroke itself ends at 2 m = 14.4.
    EXPECT_NEAR(outline.minX(), 100 - 18, 1e-9);
    EXPECT_NEAR(outline.maxY(), 250 + 18, 1e-9);
    // DVD and Video CD units: 3.84 at 576, 3.2 at 480, the lower bound 3 at 288.
    EXPECT_NEAR(MenuRenderer::highlightRect(b, HighlightStyle::underline, {1024, 576}).maxY(), 250 + 3 * 3.84, 1e-9);
    EXPECT_NEAR(MenuRenderer::highlightRect(b, HighlightStyle::underline, {854, 480}).maxY(), 250 + 3 * 3.2, 1e-9);
    // 288 / 150 = 1.92 is below the lower bound, so m is 3 and the reach 3 × 3 = 9.
    EXPECT_NEAR(MenuRenderer::highlightRect(b, HighlightStyle::underline, {384, 288}).maxY(), 250 + 9, 1e-9);
    struct DotCase {
        double height, h;
    };
    // The cases agree with half the button's height held between 14 and 40: 20 gives 14, 50 gives
    // 25 and 100 gives 40.
    for (DotCase c : {DotCase{20, 14}, DotCase{100, 40}, DotCase{50, 25}}) {
        Rect dot = MenuRenderer::highlightRect({100, 200, 300, c.height}, HighlightStyle::dot, hd);
        // For a height of 50 the left edge is 100 − 1.4 × 25 − 2 = 63, which leaves 2 units beyond
        // the triangle's base.
        EXPECT_NEAR(dot.minX(), 100 - 1.4 * c.h - 2, 1e-9) << c.height;
    }
    // A null box stays null and does not grow into a small rectangle of margins.
    EXPECT_TRUE(MenuRenderer::highlightRect(Rect::null(), HighlightStyle::outline, hd).isNull());
}

TEST(MenuRenderer, backgroundsAndMissingFiles) {
    TempDir dir;
    Project project = projectFor(DiscFormat::dvd);
    MenuRenderer renderer(project);
    const Size design = project.designSize();
    // Draws into a fresh context each time, so no background can show through from the case
    // before.
    auto drawn = [&](MenuBackground background) {
        DiscMenu menu;
        menu.background = background;
        auto ctx = MenuRenderer::context(QSize(256, 144), design, false);
        renderer.drawBackground(menu, *ctx);
        return ctx->take();
    };
    EXPECT_EQ(drawn(MenuBackground::color({1, 0, 0, 1})).pixel(10, 10), qRgb(255, 0, 0));
    // A missing file gives opaque black, since the comparison covers alpha as well.
    EXPECT_EQ(drawn(MenuBackground::image((dir / "missing.png").string())).pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(drawn(MenuBackground::video((dir / "missing.mov").string(), 0, 10)).pixel(10, 10), qRgb(0, 0, 0));

    QImage blue(64, 64, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(QString::fromStdString((dir / "blue.png").string()));
    QImage picture = drawn(MenuBackground::image((dir / "blue.png").string()));
    // The point is near the far corner, which a 64 × 64 picture drawn at its own size would not
    // reach.
    EXPECT_EQ(picture.pixel(250, 140), qRgb(0, 0, 255));  // stretched over the whole design
    expectWritesCleanPNG(picture, dir / "background.png");
}

TEST(MenuRenderer, videoBackgroundShowsItsFrame) {
    // The clip is made by ffmpeg itself, so without the tool there is nothing to draw and the test
    // is skipped.
    if (!haveTool("ffmpeg")) GTEST_SKIP();
    TempDir dir;
    std::string clip = (dir / "clip.mp4").string();
    ASSERT_EQ(run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=green:s=320x240:d=2", "-pix_fmt", "yuv420p",
                   clip})
                  .status,
              0);
    Project project = projectFor(DiscFormat::dvd);
    DiscMenu menu;
    menu.background = MenuBackground::video(clip, 1, 10);
    auto ctx = MenuRenderer::context(QSize(256, 144), project.designSize(), false);
    MenuRenderer(project).drawBackground(menu, *ctx);
    QColor c = ctx->take().pixelColor(128, 72);
    // The limits are loose because the colour passes through lossy YUV video and does not come
    // back exactly.
    EXPECT_GT(c.green(), 100);
    EXPECT_LT(c.red(), 50);

    // The video exported again under the same name: the menu shows the new frame, not the kept one.
    ASSERT_EQ(run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=320x240:d=3", "-pix_fmt",
                   "yuv420p", clip})
                  .status,
              0);
    // Moves the file's time forward by 5 s, so it differs from the first clip's even where file
    // times are coarse or both were written within moments.
    std::filesystem::last_write_time(clip, std::filesystem::last_write_time(clip) + std::chrono::seconds(5));
    auto again = MenuRenderer::context(QSize(256, 144), project.designSize(), false);
    MenuRenderer(project).drawBackground(menu, *again);
    c = again->take().pixelColor(128, 72);
    EXPECT_GT(c.red(), 100);
    EXPECT_LT(c.green(), 50);
}

TEST(MenuRenderer, previewOfADeletedItemIsABlackBoxWithItsBorder) {
    Project project = projectFor(DiscFormat::dvd);
    MenuElement preview;
    // The random id belongs to no item of the project, as after the item was deleted.
    preview.kind = ElementKind::preview(UUID::random(), 3, false);
    preview.frame = {20, 20, 160, 120};
    auto ctx = MenuRenderer::context(QSize(200, 200), {200, 200}, false);
    MenuRenderer(project).draw(preview, *ctx);
    QImage picture = ctx->take();
    EXPECT_EQ(picture.pixel(100, 80), qRgb(0, 0, 0));
    EXPECT_GT(greyAt(picture, 21, 80), 200);
    EXPECT_EQ(alphaAt(picture, 10, 80), 0);
}

TEST(MenuRenderer, opacityCoversTheCaptionToo) {
    Project project = projectFor(DiscFormat::dvd);
    MenuElement text = textElement("HELLO", {0, 0, 400, 100}, 60);
    text.kind.textStyle()->shadow = false;
    // The copy is taken after the shadow is switched off, so the caption has none either; a shadow
    // under the letters would raise the alpha above one half.
    TextStyle caption = *text.kind.textStyle();
    caption.size = 30;
    text.caption = caption;
    text.opacity = 0.5;
    auto ctx = MenuRenderer::context(QSize(400, 160), {400, 160}, false);
    MenuRenderer(project).draw(text, *ctx);
    QImage picture = ctx->take();
    // Finds the strongest alpha in a band of rows, because letter edges are only partly covered
    // and a fixed point could miss the letters.
    auto strongest = [&](int top, int bottom) {
        int most = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 400; ++x) most = std::max(most, alphaAt(picture, x, y));
        return most;
    };
    EXPECT_NEAR(strongest(0, 100), 128, 2);
    // The caption's box starts 8 below the frame's bottom at 100 and is 40.5 high, so it ends at
    // 148.5.
    EXPECT_NEAR(strongest(108, 149), 128, 2);
}

TEST(MenuRenderer, shapesRoundTheirCorners) {
    Project project = projectFor(DiscFormat::dvd);
    auto ctx = MenuRenderer::context(QSize(200, 200), {200, 200}, false);
    // The corner radius of 100 is far more than a shape 40 high can hold, so it has to be limited
    // for the top edge to keep a straight part.
    MenuRenderer(project).draw(shapeElement({50, 50, 100, 40}, {0, 1, 0, 1}, 100), *ctx);
    QImage picture = ctx->take();
    EXPECT_EQ(picture.pixel(100, 70), qRgb(0, 255, 0));
    EXPECT_EQ(alphaAt(picture, 51, 51), 0);   // the corner is cut
    EXPECT_EQ(alphaAt(picture, 100, 51), 255);  // but not the straight top edge
}

TEST(MenuRenderer, fitToWords) {
    const Size design{1024, 576};
    MenuElement shape = shapeElement({10, 10, 50, 50});
    MenuElement unchanged = shape;
    MenuRenderer::fitToWords(shape, design);
    // A shape has no words to fit, so its frame must come back untouched.
    EXPECT_EQ(shape, unchanged);

    MenuElement text = textElement("Play", {400, 200, 400, 100}, 40);
    // The middle of the first frame: 400 + 400 / 2 across and 200 + 100 / 2 down. Fitting shrinks
    // the frame around it.
    const double centreX = 600, centreY = 250;
    MenuRenderer::fitToWords(text, design);
    EXPECT_LT(text.frame.width, 400);
    EXPECT_GE(text.frame.width, 40);
    EXPECT_NEAR(text.frame.midX(), centreX, 0.5);
    EXPECT_NEAR(text.frame.midY(), centreY, 0.5);
    // A long line near the right edge grows but stays inside the design.
    MenuElement wide = textElement("A long title that needs a lot of room", {900, 540, 100, 30}, 40);
    MenuRenderer::fitToWords(wide, design);
    // The width is held to 0.9 × 1024 = 921.6. As the frame starts at 900, it must also move left
    // to end by 1024.
    EXPECT_LE(wide.frame.width, 0.9 * 1024);
    EXPECT_LE(wide.frame.maxX(), 1024);
    EXPECT_LE(wide.frame.maxY(), 576);
    EXPECT_GE(wide.frame.minX(), 0);
}

TEST(MenuRenderer, drawsTheSameOnSeveralThreadsAtOnce) {
    Drawn d = buttonMenu(HighlightStyle::underline, {200, 200, 300, 80});
    MenuElement title = textElement("Main Menu", {100, 50, 800, 120}, 72);
    // The stroked title makes the threads go through text and effect drawing as well as the plain
    // shape.
    LayerEffects fx;
    fx.stroke = LayerEffects::Stroke{{1, 0, 0, 1}, 1, FXBlend::normal, 3, LayerEffects::StrokePosition::outside};
    title.effects = fx;
    d.menu.elements.push_back(title);
    // Renderer and context are made inside the call, so each thread has its own and they share
    // only the menu and project, which are just read.
    auto draw = [&d] {
        MenuRenderer renderer(d.project);
        auto ctx = MenuRenderer::context(QSize(960, 540), d.project.designSize(), false);
        renderer.drawBackground(d.menu, *ctx);
        for (const auto& e : d.menu.elements) renderer.draw(e, *ctx);
        return ctx->take();
    };
    test::expectSameOnWorkerThreads(draw);
}

} // namespace
} // namespace tamber
