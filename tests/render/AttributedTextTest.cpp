/*
 * Checks text measuring and drawing in design units, and the canvas that maps those units onto
 * pixels. The drawing tests build a MenuContext, paint through its painter, then take the finished
 * image and examine its pixels. Assertions on that image are in pixels, so they must apply the
 * canvas scale, while everything passed to the painter stays in design units.
 */
#include "render/AttributedText.h"
#include "render/MenuContext.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>


namespace tamber {
namespace {

// The size goes into both the font and the size field, so a test that changes one must change the
// other.
AttributedText words(const QString& text, double size) {
    AttributedText t;
    t.text = text;
    t.font = menuFont("Helvetica Neue", size, true);
    t.size = size;
    t.align = Qt::AlignHCenter;
    t.colour = Qt::white;
    return t;
}

// The box of pixels brighter than the threshold in a grey-levelled picture.
QRect lit(const QImage& image, int threshold = 128) {
    // Starts empty and grows by one pixel at a time. It stays empty when nothing is bright enough,
    // which callers must check before using its centre.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > threshold) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(AttributedText, measuresInDesignUnitsAndWrapsAtWords) {
    AttributedText t = words("Play Movie", 40);
    // 10000 units is far wider than the words, so this is the unwrapped size that later checks
    // compare with.
    QSizeF one = t.measure(10000);
    EXPECT_GT(one.width(), 100);
    EXPECT_LT(one.width(), 300);
    EXPECT_GT(one.height(), 40);
    EXPECT_LT(one.height(), 60);
    // Twice the size measures twice as large: the font size is design units.
    QSizeF twice = words("Play Movie", 80).measure(10000);
    EXPECT_NEAR(twice.width(), 2 * one.width(), 2);
    // Too narrow for both words: two lines.
    QSizeF wrapped = t.measure(one.width() * 0.7);
    EXPECT_NEAR(wrapped.height(), 2 * one.height(), 1);
    EXPECT_LT(wrapped.width(), one.width());
    EXPECT_EQ(words("", 40).measure(100), QSizeF(0, 0));
    // A size that is not a number must give an empty measure, not spread into the layout as NaN.
    EXPECT_EQ(words("x", std::nan("")).measure(100), QSizeF(0, 0));
}

TEST(AttributedText, drawsWithinItsBoxAtAnyPixelScale) {
    for (double k : {1.0, 2.0}) {
        SCOPED_TRACE(k);
        // Pixels and design share one shape, so the scale is k. The same design box then covers
        // rows 20 to 80 at k = 1 and 40 to 160 at k = 2.
        MenuContext ctx(QSize(int(400 * k), int(100 * k)), QSizeF(400, 100), false);
        ctx.painter().fillRect(QRectF(0, 0, 400, 100), Qt::black);
        AttributedText t = words("MENU", 40);
        t.draw(ctx.painter(), QRectF(0, 20, 400, 60));
        QRect box = lit(ctx.take());
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(box.center().x(), 200 * k, 4 * k);  // centred
        EXPECT_GE(box.top(), 20 * k);
        EXPECT_LE(box.bottom(), 80 * k);
    }
}

TEST(AttributedText, shadowFallsDownAndRight) {
    MenuContext ctx(QSize(300, 120), QSizeF(300, 120), false);
    ctx.painter().fillRect(QRectF(0, 0, 300, 120), Qt::white);
    // A single upright stroke centred in the box is symmetrical, so any sideways shift of the dark
    // pixels comes from the shadow.
    AttributedText t = words("I", 90);
    t.colour = Qt::white;
    t.shadow = true;
    t.draw(ctx.painter(), QRectF(0, 10, 300, 110));
    QImage image = ctx.take();
    QRect dark;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) dark |= QRect(x, y, 1, 1);
    ASSERT_FALSE(dark.isEmpty());
    // White letters on white: only the shadow shows, 5 units (90/18) right of the centre line.
    EXPECT_GT(dark.center().x(), 150);
}

TEST(AttributedText, outlineDrawsAroundTheLetters) {
    MenuContext ctx(QSize(300, 120), QSizeF(300, 120), false);
    AttributedText t = words("O", 90);
    // With a clear fill on a canvas that starts clear, red pixels can come from the outline alone.
    t.colour = Qt::transparent;
    t.outline = QColor(Qt::red);
    t.draw(ctx.painter(), QRectF(0, 0, 300, 120));
    QImage image = ctx.take();
    int red = 0;
    // Demanding strong red and little green leaves out the faint, partly covered pixels at the
    // stroke's edges.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 50) ++red;
    EXPECT_GT(red, 200);
}

TEST(AttributedText, drawsTheSameOnWorkerThreads) {
    // Each call builds its own canvas and text, so concurrent runs share no object created here.
    auto draw = [] {
        MenuContext ctx(QSize(200, 80), QSizeF(200, 80), false);
        AttributedText t = words("Chapters", 30);
        t.shadow = true;
        t.draw(ctx.painter(), QRectF(0, 0, 200, 80));
        return ctx.take();
    };
    test::expectSameOnWorkerThreads(draw);
}

TEST(MenuContext, mapsDesignUnitsOntoPixels) {
    MenuContext colour(QSize(192, 108), QSizeF(1920, 1080), false);
    EXPECT_DOUBLE_EQ(colour.scale(), 0.1);
    // At scale 0.1 this rectangle starts at pixel (96, 54). The checks below take one pixel inside
    // it and (95, 53), the last one outside its corner.
    colour.painter().fillRect(QRectF(960, 540, 960, 540), Qt::white);
    QImage picture = colour.take();
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(picture.pixel(10, 10)), 0);  // starts clear
    EXPECT_EQ(picture.pixel(100, 60), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(picture.pixel(95, 53)), 0);

    // The design is wider than the pixel grid but equally high, so the axes scale differently:
    // 720/1024 across and 1 down. scale() gives the horizontal ratio. The white quarter covers 360
    // × 288 pixels.
    MenuContext grey(QSize(720, 576), QSizeF(1024, 576), true);
    EXPECT_NEAR(grey.scale(), 720.0 / 1024, 1e-9);
    grey.painter().fillRect(QRectF(0, 0, 512, 288), Qt::white);
    QImage mask = grey.take();
    EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(mask.pixel(100, 100)), 255);
    EXPECT_EQ(qGray(mask.pixel(500, 400)), 0);
}

} // namespace
} // namespace tamber
