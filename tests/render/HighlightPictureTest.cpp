/*
 * Checks that a menu's marks drawn as one grey picture are at least as light as each button's own
 * mask, and that the letterbox squeeze fills its band without blending. The first test compares
 * the joint picture with the masks MenuRenderer gives button by button. The second squeezes plain
 * pictures and counts white pixels by rows.
 */
#include "render/HighlightPicture.h"

#include "dvd/DVDTestHelpers.h"

#include "render/MenuRenderer.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

Project wideProject() {
    Project p;
    p.format = DiscFormat::dvd;
    p.standard = TVStandard::pal;
    p.aspect = AspectRatio::wide;
    return p;
}

int whiteIn(const QImage& image, int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).value() > 199;
    return count;
}

} // namespace

TEST(HighlightPicture, MarksOfAllButtonsKeepTheLightest) {
    Project p = wideProject();
    DiscMenu menu;
    menu.highlight = HighlightStyle::outline;
    test::addShapeButton(menu, {100, 100, 300, 80});
    test::addShapeButton(menu, {150, 120, 300, 80}); // overlapping the first
    test::addShapeButton(menu, {600, 400, 200, 60});
    MenuElement orphan;
    MenuButton empty; // names no element: no mark
    empty.elementIDs = {orphan.id};
    menu.buttons.push_back(empty);

    QImage marks = markPicture(menu, p, 720, 576);
    ASSERT_EQ(marks.size(), QSize(720, 576));
    EXPECT_EQ(marks.format(), QImage::Format_Grayscale8);
    MenuRenderer renderer(p);
    // Stops before the fourth button, which names no element of the menu and so adds no mark.
    for (int i = 0; i < 3; ++i) {
        QImage one = renderer.highlightMask(menu, menu.buttons[i], QSize(720, 576)).convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < 576; y += 3)
            for (int x = 0; x < 720; x += 3)
                ASSERT_GE(qGray(marks.pixel(x, y)), qGray(one.pixel(x, y))) << i << " at " << x << "," << y;
    }
    EXPECT_GT(whiteIn(marks, 0, 576), 0);
}

TEST(HighlightPicture, LetterboxSqueezesIntoTheBand) {
    QImage full(720, 576, QImage::Format_Grayscale8);
    full.fill(255);
    QImage box = letterboxPicture(full);
    EXPECT_EQ(whiteIn(box, 0, 72), 0);
    // The band is three quarters of 576, so 432 rows, with (576 − 432) / 2 = 72 black rows above
    // and below.
    EXPECT_EQ(whiteIn(box, 72, 504), 720 * 432);
    EXPECT_EQ(whiteIn(box, 504, 576), 0);

    // A line of the full picture lands three quarters of the way down, past the band's top.
    full.fill(0);
    for (int x = 0; x < 720; ++x) full.setPixel(x, 400, 0xFFFFFFFF);
    // A second row is lit because an unblended squeeze from 576 to 432 rows drops one row in four,
    // which could be the only lit one.
    for (int x = 0; x < 720; ++x) full.setPixel(x, 401, 0xFFFFFFFF);
    box = letterboxPicture(full);
    // Row 400 lands at 400 × 0.75 = 300 within the band; one row either way is allowed.
    EXPECT_GT(whiteIn(box, 72 + 299, 72 + 302), 0);
    EXPECT_EQ(whiteIn(box, 0, 72 + 299), 0);
    // Two grey levels only: nothing blended.
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; x += 7) {
            int v = qGray(box.pixel(x, y));
            ASSERT_TRUE(v == 0 || v == 255);
        }
}
