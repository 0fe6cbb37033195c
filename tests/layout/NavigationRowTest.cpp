/*
 * Checks the row of navigation buttons near the foot of a menu: which elements belong to it, how
 * they are ordered, spaced and styled, and at what height the row sits. Tests of the first kind
 * build a menu by hand with addRow and call MenuLayout on it. Those of the second kind hand over a
 * background, in which a painted bar may move the row away from its default centre at 0.86 of the
 * height. The bar search is also tested on its own, with pictures drawn in memory.
 */
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"

#include "LayoutTestSupport.h"
#include "media/ImageCache.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber {
namespace {

using namespace test;

// The same size as the DVD project of the other layout tests; the default centre of the row is
// then 0.86 × 576 = 495.36.
const Size design{1024, 576};

// At y 500 and 30 high the middle lies at 515, well inside the lower part of the menu where
// elements count as navigation.
MenuElement rowText(const std::string& label, double x) {
    MenuElement element = MenuLayout::newElement(label, ElementKind::text(MenuLayout::whiteStyle(label, 26)),
                                                 {x, 500, 100, 30});
    return element;
}

// The button refers to its element by id, so both must come from the same object. The default
// target, play all, is one that belongs in the row; pass a media target for one that does not.
void addRow(DiscMenu& menu, const std::string& label, double x, PlayTarget target = PlayTarget::playAll()) {
    MenuElement element = rowText(label, x);
    menu.buttons.push_back(MenuLayout::newButton(label, element.id, target));
    menu.elements.push_back(element);
}

// Reads the labels from left to right as laid out, not as stored, since navElements returns
// indices into the element list.
std::vector<std::string> rowOrder(const DiscMenu& menu) {
    std::vector<std::pair<double, std::string>> placed;
    for (int i : MenuLayout::navElements(menu, design))
        placed.push_back({menu.elements[i].frame.midX(), words(menu.elements[i]).string});
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> names;
    for (auto& [x, name] : placed) names.push_back(name);
    return names;
}

TEST(NavigationRow, WhichElementsFormTheRow) {
    DiscMenu menu;
    addRow(menu, "Play All", 10);
    addRow(menu, "Up high", 10);
    menu.elements.mut()[1].frame.y = 100;  // upper 60 %: not in the row
    addRow(menu, "Title", 10, PlayTarget::media(UUID::random()));
    MenuElement second = rowText("Two", 200);
    menu.elements.push_back(second);
    menu.buttons.mut()[0].elementIDs.push_back(second.id);  // two elements: not in the row
    addRow(menu, "Menu", 300, PlayTarget::menu(UUID::random()));
    // Only "Menu" qualifies. Index 0 has a button with two elements, 1 is too high, 2 plays a
    // title, and 3 shares the button of 0.
    EXPECT_EQ(MenuLayout::navElements(menu, design), std::vector<int>{4});
}

TEST(NavigationRow, EmptyRowLeavesTheMenuAlone) {
    DiscMenu menu;
    // No button refers to this element, so its low position alone does not put it in the row.
    menu.elements.push_back(rowText("Loose", 10));
    DiscMenu before = menu;
    MenuLayout::layoutNavRow(menu, design);
    EXPECT_EQ(menu, before);
}

TEST(NavigationRow, SlotsAcrossTheBox) {
    Rect box = MenuLayout::layoutBox(design);
    struct Case {
        // A slot is a third of the box, or less when more than three buttons share it, and the row
        // is centred. One button lands at 512; two start at 102.4 + 136.53 = 238.93 and have their
        // middles at 375.47 and 648.53; four get slots of 204.8 and fill the box from its left
        // edge.
        int count;
        double slot;
        double x0;
    } cases[] = {
        {1, box.width / 3, box.x + box.width / 3},
        {2, box.width / 3, box.x + box.width / 6},
        {4, box.width / 4, box.x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        DiscMenu menu;
        for (int i = 0; i < c.count; ++i) addRow(menu, "Go " + std::to_string(i), 100.0 * i);
        MenuLayout::layoutNavRow(menu, design);
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR(menu.elements[i].frame.midX(), c.x0 + c.slot * (i + 0.5), 1e-9);
        EXPECT_NEAR(menu.elements[0].frame.midY(), 0.86 * 576, 1e-9);
    }
}

TEST(NavigationRow, OrderByRankThenPosition) {
    DiscMenu menu;
    // The start positions contradict the wanted order: "Next ▶" is furthest left but must end
    // last, and "◀ Back" starts right of "◀ Previous" but must come first. Between the ends, "Play
    // All" and "Chapters" keep their order from left to right.
    addRow(menu, "Next ▶", 10, PlayTarget::menu(UUID::random()));
    addRow(menu, "Chapters", 900, PlayTarget::menu(UUID::random()));
    addRow(menu, "Play All", 20);
    addRow(menu, "◀ Previous", 800, PlayTarget::menu(UUID::random()));
    addRow(menu, "◀ Back", 900, PlayTarget::menu(UUID::random()));
    MenuLayout::layoutNavRow(menu, design);
    EXPECT_EQ(rowOrder(menu), (std::vector<std::string>{"◀ Back", "◀ Previous", "Play All", "Chapters", "Next ▶"}));
}

TEST(NavigationRow, WideLabelIsNarrowedAndWraps) {
    DiscMenu menu;
    std::string label = "A label far too wide for one third of the layout box to hold";
    addRow(menu, label, 10);
    MenuLayout::layoutNavRow(menu, design);
    const MenuElement& element = menu.elements[0];
    double slot = MenuLayout::layoutBox(design).width / 3;
    // The slot is 273.07 wide, and 0.95 of it, about 259.4, is the most a label may take.
    EXPECT_NEAR(element.frame.width, 0.95 * slot, 1e-9);
    // Taller than two lines of size 26 proves that the text wrapped; the middle must still stay on
    // the centre line of the row.
    EXPECT_GT(element.frame.height, 2 * 26);
    EXPECT_NEAR(element.frame.midY(), 0.86 * 576, 1e-9);
}

TEST(NavigationRow, AddedButtonTakesTheLookOfTheFirst) {
    DiscMenu menu;
    addRow(menu, "Play All", 10);
    // The pointer reaches into the menu's elements, so it is used up before addNavButton adds
    // another one.
    TextStyle* style = menu.elements.mut()[0].kind.textStyle();
    style->font = "Futura";
    style->color = {1, 0, 0, 1};
    style->align = TextAlign::left;
    MenuLayout::addNavButton(menu, "Next ▶", PlayTarget::menu(UUID::random()), design);
    EXPECT_EQ(words(menu.elements[1]).font, "Futura");
    EXPECT_EQ(words(menu.elements[1]).string, "Next ▶");
    // Laying out the row also resets the alignment, since a label has to be centred in its slot.
    EXPECT_EQ(words(menu.elements[0]).align, TextAlign::center);

    MenuLayout::addNavButton(menu, "◀ Back", PlayTarget::menu(UUID::random()), design);
    // "◀ Back" sorts to the front, so it is now the first of the row and its font replaces Futura
    // on the other two.
    for (const MenuElement& element : menu.elements) EXPECT_EQ(words(element).font, "Helvetica Neue");
    ASSERT_EQ(menu.buttons.size(), 3u);
    // New buttons are appended, so the leftmost on screen is the last in the list.
    EXPECT_EQ(menu.buttons[2].name, "◀ Back");
    EXPECT_EQ(menu.buttons[2].elementIDs, std::vector<UUID>{menu.elements[2].id});
}

// A picture written by ImageMagick: black with white from `from` to `to` (fractions of 240 rows).
std::filesystem::path bandPicture(const TempDir& dir, const std::string& name, double from, double to) {
    auto path = dir / name;
    // Rows are rounded, not cut off, because a product such as 0.70 × 240 may come out just under
    // 168. ImageMagick paints the end row too, hence the minus one: 0.70 to 0.80 fills rows 168 to
    // 191.
    std::string rectangle = "rectangle 0," + std::to_string(int(std::lround(from * 240))) + " 319," +
                            std::to_string(int(std::lround(to * 240)) - 1);
    RunResult made = run({"/usr/bin/convert", "-size", "320x240", "xc:black", "-fill", "white", "-draw", rectangle,
                          path.string()});
    EXPECT_EQ(made.status, 0) << made.err;
    return path;
}

TEST(NavigationRow, CentreFollowsAPaintedBar) {
    if (!std::filesystem::exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    // A band from 0.70 to 0.80 puts the row at its middle, 0.75, and one from 0.75 to the bottom
    // puts it at 0.875. The bar starting at 0.833 would have its middle at 0.917, yet the default
    // 0.86 is expected, as it is for the band halfway up.
    struct Case {
        const char* name;
        double from, to;
        double centre;
    } cases[] = {
        {"band.png", 0.70, 0.80, 0.75},
        {"edge75.png", 0.75, 1.0, 0.875},
        {"edge833.png", 100.0 / 120, 1.0, 0.86},
        {"high.png", 0.45, 0.55, 0.86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = bandPicture(dir, c.name, c.from, c.to);
        EXPECT_NEAR(MenuLayout::navCentre(MenuBackground::image(path.string()), design), c.centre * 576, 1e-9);
    }
}

TEST(NavigationRow, VideoBackgroundFrameIsSharedThroughTheCache) {
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir dir;
    auto path = dir / "band.mp4";
    // The box covers rows 168 to 192 of 240, the same band as in the first picture case, so the
    // centre is again 0.75.
    RunResult made = run({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "color=black:s=320x240:d=2:r=10",
                          "-vf", "drawbox=x=0:y=168:w=320:h=24:color=white:t=fill", "-pix_fmt", "yuv420p",
                          path.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    MenuBackground background = MenuBackground::video(path.string(), 1.05, 1);
    EXPECT_NEAR(MenuLayout::navCentre(background, design), 0.75 * 576, 1e-9);
    // This finds something only if navCentre stored the frame in the shared cache under exactly
    // this key, so a change to the form of the key has to be made here as well.
    EXPECT_FALSE(ImageCache::shared().find(path.string() + "@10#320").isNull());
}

TEST(NavigationRow, BackgroundsWithoutAPictureKeepTheDefault) {
    TempDir dir;
    writeFile(dir / "broken.png", "not a picture");
    const MenuBackground backgrounds[] = {
        MenuBackground::color({0, 0, 0, 1}),
        MenuBackground::image((dir / "broken.png").string()),
        MenuBackground::image(""),
        MenuBackground::video((dir / "missing.mp4").string(), 2, 10),
        MenuBackground::video((dir / "missing.mp4").string(), std::numeric_limits<double>::infinity(), 10),
        MenuBackground::video((dir / "missing.mp4").string(), std::nan(""), 10),
    };
    // Compared exactly, because the default must be returned untouched. An infinite or NaN time
    // has to end there too instead of being turned into a frame number.
    for (const MenuBackground& background : backgrounds) EXPECT_EQ(MenuLayout::navCentre(background, design), 0.86 * 576);
}

// Each pair is half open, so {90, 120} paints rows 90 to 119, down to the last one.
QImage rowsPicture(std::initializer_list<std::pair<int, int>> whiteRows) {
    QImage picture(96, 120, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    for (auto [from, to] : whiteRows)
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 96; ++x) picture.setPixel(x, y, 0xFFFFFFFF);
    return picture;
}

TEST(NavigationRow, BarPairs) {
    // Two edges 12 rows apart make a bar, but 3 or 31 rows do not. In the 31-row case the lower
    // edge at 101 then pairs with the bottom, giving 101 to 120. A single edge may do so from row
    // 90 on, which is why the one at 80 finds nothing.
    struct Case {
        const char* name;
        QImage picture;
        std::optional<std::pair<int, int>> rows;
    } cases[] = {
        {"band", rowsPicture({{84, 96}}), std::pair{84, 96}},
        {"three rows apart", rowsPicture({{84, 87}}), std::nullopt},
        {"31 rows apart", rowsPicture({{70, 101}}), std::pair{101, 120}},
        {"to the bottom", rowsPicture({{90, 120}}), std::pair{90, 120}},
        {"edge above row 90", rowsPicture({{80, 120}}), std::nullopt},
        {"plain", rowsPicture({}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = MenuLayout::bar(c.picture);
        ASSERT_EQ(found.has_value(), c.rows.has_value());
        // Both sides are known to agree here, so a missing bar was expected and there is nothing
        // more to compare.
        if (!found) continue;
        // The result is in fractions of the 120 rows: the band gives 84 / 120 = 0.7 and 96 / 120 =
        // 0.8.
        EXPECT_DOUBLE_EQ(found->top, c.rows->first / 120.0);
        EXPECT_DOUBLE_EQ(found->bottom, c.rows->second / 120.0);
    }
}

} // namespace
} // namespace tamber
