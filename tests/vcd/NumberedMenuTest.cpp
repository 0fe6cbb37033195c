// Numbers beside menu buttons: where they go, and that the menu still drawn for the encode
// shows them there.
#include "VCDFixtures.h"
#include "encode/MenuJob.h"
#include "support/TestSupport.h"
#include "vcd/NumberedMenu.h"
#include "vcd/VCDKind.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tamber {
namespace {

using namespace tamber::test;

// The default green, like the white of textAt, is not counted by redShare, so button artwork
// cannot pass for a number.
MenuElement shapeAt(Rect frame, RGBA colour = {0, 0.6, 0, 1}) {
    MenuElement e;
    e.kind = ElementKind::shape(colour, 0);
    e.frame = frame;
    return e;
}

MenuElement textAt(Rect frame, const std::string& words) {
    MenuElement e;
    TextStyle style;
    style.string = words;
    style.size = 12;
    style.color = {1, 1, 1, 1};
    style.shadow = false;
    e.kind = ElementKind::text(style);
    e.frame = frame;
    return e;
}

// A button refers to its elements by id, and the order given here is the order it lists them in.
// The elements themselves go into the menu's shared list.
void addButton(DiscMenu& menu, std::vector<MenuElement> elements) {
    MenuButton b;
    for (auto& e : elements) {
        b.elementIDs.push_back(e.id);
        menu.elements.push_back(e);
    }
    menu.buttons.push_back(b);
}

// Numbers are appended after the menu's own elements, so k counts numbers and not buttons; a
// button without elements adds none and shifts the later ones. The result refers into numbered, so
// that menu must outlive it.
const MenuElement& added(const DiscMenu& numbered, const DiscMenu& menu, size_t k) {
    return numbered.elements[menu.elements.size() + k];
}

void expectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.x, want.x, 1e-9);
    EXPECT_NEAR(r.y, want.y, 1e-9);
    EXPECT_NEAR(r.width, want.width, 1e-9);
    EXPECT_NEAR(r.height, want.height, 1e-9);
}

TEST(NumberedMenu, placesNumbersOnPicturesAndBesideWords) {
    Project pal = vcdProject(TVStandard::pal);
    Project ntsc = vcdProject(TVStandard::ntsc);
    ASSERT_EQ(pal.designSize().height, 288);
    ASSERT_EQ(ntsc.designSize().height, 240);

    DiscMenu none;
    EXPECT_EQ(VCDAuthor::numbered(none, pal), none);

    DiscMenu m;
    m.highlightColor = {1, 0, 0, 1};
    addButton(m, {shapeAt({40, 50, 120, 100})});                               // a picture 100 high
    addButton(m, {textAt({100, 140, 80, 20}, "Go")});                          // words only, 20 high
    addButton(m, {textAt({10, 200, 80, 20}, "Edge")});                         // too near the left edge
    // The picture decides even when the words come first in the button: this number goes onto the
    // shape at x 200.
    addButton(m, {textAt({200, 20, 80, 20}, "Both"), shapeAt({200, 40, 60, 20})}); // words first
    MenuButton empty;
    m.buttons.push_back(empty);
    addButton(m, {shapeAt({300, 200, 40, 40})});

    DiscMenu n = VCDAuthor::numbered(m, pal);
    ASSERT_EQ(n.elements.size(), m.elements.size() + 5);
    // The numbers are extra elements that no button lists, so the buttons must come out unchanged.
    EXPECT_EQ(n.buttons, m.buttons);

    const MenuElement& one = added(n, m, 0);
    // The size is 0.3 of the picture's height, 30. The box starts 0.25 * 30 = 7.5 right of the
    // picture's corner and 0.1 * 30 = 3 below it, and measures 1.6 * 30 = 48 by 1.3 * 30 = 39.
    expectRect(one.frame, {47.5, 53, 48, 39});
    const TextStyle* s = one.kind.textStyle();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->string, "1");
    EXPECT_EQ(one.name, "1");
    EXPECT_EQ(s->font, "Helvetica Neue");
    EXPECT_DOUBLE_EQ(s->size, 30);
    EXPECT_TRUE(s->bold);
    EXPECT_TRUE(s->shadow);
    EXPECT_FALSE(s->outlined);
    EXPECT_EQ(s->align, TextAlign::left);
    EXPECT_EQ(s->color, (RGBA{1, 0, 0, 1}));

    // PAL: s = max(17.28, min(28.8, 16)) = 17.28 beside words.
    const MenuElement& two = added(n, m, 1);
    double s2 = 0.06 * 288;
    // The box is 1.5 s wide and ends 0.15 s before the button, and it is centred on the words'
    // middle at 150. With s = 17.28 it starts at 71.488.
    expectRect(two.frame, {100 - 1.65 * s2, 150 - 0.65 * s2, 1.5 * s2, 1.3 * s2});
    EXPECT_EQ(two.kind.textStyle()->align, TextAlign::right);
    // Counted from x 10 the box would start at 10 - 28.512, left of the menu, so it is held at 0.
    EXPECT_EQ(added(n, m, 2).frame.x, 0);
    EXPECT_EQ(added(n, m, 3).kind.textStyle()->string, "4");
    // The shape is 20 high and 0.3 of that is 6, so the smallest size for pictures applies: 0.07 *
    // 288 = 20.16.
    EXPECT_NEAR(added(n, m, 3).frame.x, 200 + 0.25 * 0.07 * 288, 1e-9); // on the picture
    EXPECT_EQ(added(n, m, 4).kind.textStyle()->string, "6"); // the empty button keeps its place

    // NTSC, words 20 high: s = 16, a 24 x 20.8 box ending 2.4 before the button, 10.4 above its middle.
    DiscMenu words;
    addButton(words, {textAt({100, 100, 80, 20}, "Go")});
    // The result is kept in a variable because added returns a reference into it; a temporary
    // would be gone before the check.
    const DiscMenu wordsNumbered = VCDAuthor::numbered(words, ntsc);
    const MenuElement& w = added(wordsNumbered, words, 0);
    expectRect(w.frame, {100 - 2.4 - 24, 110 - 10.4, 24, 20.8});

    DiscMenu many;
    for (int i = 0; i < 120; ++i) addButton(many, {shapeAt({double(i), 0, 1, 1})});
    DiscMenu manyNumbered = VCDAuthor::numbered(many, pal);
    // Numbering stops at 99, so the last 21 of the 120 buttons get no number.
    EXPECT_EQ(manyNumbered.elements.size(), 120u + 99u);
    EXPECT_EQ(manyNumbered.elements.back().kind.textStyle()->string, "99");
}

// The share of pixels in the design rectangle that are the number's red.
double redShare(const QImage& image, Rect r, double scale) {
    // The rectangle is in design units and scale turns it into pixels. Parts outside the image are
    // cut off by the loop bounds, and a rectangle wholly outside gives 0 instead of a division by
    // zero.
    int x0 = int(r.minX() * scale), x1 = int(r.maxX() * scale), y0 = int(r.minY() * scale), y1 = int(r.maxY() * scale);
    int red = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
            QColor c = image.pixelColor(x, y);
            ++all;
            red += c.red() > 170 && c.green() < 90 && c.blue() < 90;
        }
    return all ? double(red) / all : 0;
}

TEST(NumberedMenu, twelveNumbersAreDrawnWhereTheyBelong) {
    Project project = vcdProject(TVStandard::pal);
    DiscMenu menu;
    // The dark blue background has little red in it, so any pixel that redShare counts comes from
    // a number.
    menu.background = MenuBackground::color({0.05, 0.05, 0.3, 1});
    menu.highlightColor = {1, 0, 0, 1};
    // Two columns: six picture buttons left, six word buttons right.
    for (int i = 0; i < 6; ++i) addButton(menu, {shapeAt({20, 10.0 + 46 * i, 100, 40})});
    for (int i = 0; i < 6; ++i) addButton(menu, {textAt({260, 20.0 + 46 * i, 100, 20}, "Title")});
    DiscMenu numbered = VCDAuthor::numbered(menu, project);
    ASSERT_EQ(numbered.elements.size(), menu.elements.size() + 12);

    TempDir dir;
    Encoder::menuJob(numbered, project, vcdFacts(), 1'150'000, dir / "item1.mpg", dir.path(), true);
    // The picture is found through the same menu, folder and flag that menuJob was given; the
    // job's own result is not used.
    QImage picture(QString::fromStdString(Encoder::menuPicture(numbered, dir.path(), true).string()));
    ASSERT_FALSE(picture.isNull());
    double scale = picture.width() / project.designSize().width;
    // One factor serves both directions in redShare, so width and height must be scaled alike.
    ASSERT_NEAR(picture.height() / project.designSize().height, scale, 0.01);

    for (int k = 0; k < 12; ++k) {
        const MenuElement& number = added(numbered, menu, size_t(k));
        EXPECT_EQ(number.kind.textStyle()->string, std::to_string(k + 1));
        // A digit covers a small part of its box, hence the low limit of 2 percent.
        EXPECT_GT(redShare(picture, number.frame, scale), 0.02) << "number " << k + 1;
    }
    // Nothing red away from the numbers: inside the word buttons and the right of the pictures.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(redShare(picture, {262, 20.0 + 46 * i, 96, 20}, scale), 0) << i;
        // A picture's number has size 20.16 here, so its box runs from x 25.04 to about 57.3, and
        // the strip from 75 on must stay clear of it.
        EXPECT_EQ(redShare(picture, {75, 12.0 + 46 * i, 43, 36}, scale), 0) << i;
    }
    // Right-aligned numbers end near the button's left edge; left-aligned ones start near the picture's.
    const MenuElement& twelve = added(numbered, menu, 11);
    double s = twelve.kind.textStyle()->size;
    // The strip is the last 0.6 s of the box, about 10.4 units for s = 17.28. A number aligned
    // left in its box would leave it mostly empty, so this tests the alignment and not just the
    // box.
    EXPECT_GT(redShare(picture, {twelve.frame.maxX() - 0.6 * s, twelve.frame.minY(), 0.6 * s, twelve.frame.height}, scale),
              0.05);
    const MenuElement& one = added(numbered, menu, 0);
    EXPECT_GT(redShare(picture, {one.frame.minX(), one.frame.minY(), 0.6 * s, one.frame.height}, scale), 0.05);
}

} // namespace
} // namespace tamber
