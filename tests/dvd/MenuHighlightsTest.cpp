/*
 * Checks the button table and sub-picture packs made for one DVD menu: pixel rectangles,
 * neighbours, commands, letterbox copies and the button limit. Each test fills a Fixture's menu
 * with buttons, and make() then copies that menu into the project and runs the highlight code on
 * it at 720 by 576. Media items exist from construction, so a button can name one by its id before
 * make() is called.
 */
#include "dvd/MenuHighlights.h"

#include "outcome/BuildError.h"
#include "DVDTestHelpers.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

struct Fixture {
    Project project;
    DiscMenu menu;

    explicit Fixture(AspectRatio aspect) {
        project.format = DiscFormat::dvd;
        project.standard = TVStandard::pal;
        project.aspect = aspect;
        MediaItem a, b;
        project.media.push_back(a);
        project.media.push_back(b);
        menu.name = "Main";
        menu.highlight = HighlightStyle::underline;
    }

    void button(Rect frame, PlayTarget target) { test::addShapeButton(menu, frame, target); }

    DVDAuthor::MenuHighlight make() {
        // The menu list is replaced rather than extended, so a test can add a button and call
        // make() again without leaving an earlier menu behind.
        project.menus = {};
        project.menus.push_back(menu);
        DVDNavigation nav(project);
        return DVDAuthor::highlight(menu, project, 720, 576, nav, 36000, 30000);
    }
};

// Skips the 14-byte pack header and its stuffing (the low three bits of byte 13), then reads the
// first packet only. In a private stream 1 packet (0xBD) the sub-stream number follows the nine
// fixed bytes and the optional header whose length is in byte 8.
std::set<int> subStreams(const std::vector<Bytes>& packs) {
    std::set<int> ids;
    for (const Bytes& p : packs) {
        EXPECT_EQ(p.size(), 2048u);
        std::size_t at = 14 + (p[13] & 7);
        if (p[at + 3] == 0xBD) ids.insert(p[at + 9 + p[at + 8]]);
    }
    return ids;
}

} // namespace

TEST(MenuHighlights, WideMenuTableWithLetterbox) {
    Fixture f(AspectRatio::wide);
    // Three buttons in a row, left to right.
    f.button({100, 400, 200, 50}, PlayTarget::media(f.project.media[0].id));
    f.button({400, 400, 200, 50}, PlayTarget::media(f.project.media[1].id));
    f.button({700, 400, 200, 50}, PlayTarget::stop());
    auto made = f.make();
    EXPECT_EQ(subStreams(made.packs), (std::set<int>{0x20, 0x21}));

    const Highlight& h = made.highlight;
    EXPECT_TRUE(h.wide);
    EXPECT_EQ(h.selectColor, 0x1110FA50u);
    EXPECT_EQ(h.activeColor, 0x2220FA50u);
    ASSERT_EQ(h.buttons.size(), 3u);
    // 1024 design units across 720 pixels; rows one to one.
    EXPECT_EQ(h.buttons[0].rect.x0, 70);
    EXPECT_EQ(h.buttons[0].rect.x1, 210);
    EXPECT_EQ(h.buttons[0].rect.y0, 400);
    EXPECT_GT(h.buttons[0].rect.y1, 450);
    EXPECT_EQ(h.buttons[1].left, 1);
    EXPECT_EQ(h.buttons[1].right, 3);
    EXPECT_EQ(h.buttons[0].left, 3); // past the row's end the rule wraps in reading order
    EXPECT_EQ(h.buttons[0].command, DVDCmd::jumpVTSTT(1));
    EXPECT_EQ(h.buttons[1].command, DVDCmd::jumpVTSTT(2));
    EXPECT_EQ(h.buttons[2].command, DVDCmd::exit);

    ASSERT_TRUE(h.letterbox);
    ASSERT_EQ(h.letterbox->size(), 3u);
    const auto& lb = (*h.letterbox)[0];
    EXPECT_EQ(lb.rect.x0, h.buttons[0].rect.x0);
    // Letterboxing keeps three quarters of the 576 rows, 432, and centres them under a 72-row bar.
    // Row 400 thus lands on 72 + 300 = 372, while x is unchanged.
    EXPECT_EQ(lb.rect.y0, 72 + 300);
    EXPECT_EQ(lb.rect.y1, 72 + (3 * h.buttons[0].rect.y1) / 4);
    EXPECT_EQ(lb.command, h.buttons[0].command);
}

TEST(MenuHighlights, StandardMenuHasOneStream) {
    Fixture f(AspectRatio::standard);
    f.button({100, 100, 100, 40}, PlayTarget::playAll());
    auto made = f.make();
    EXPECT_EQ(subStreams(made.packs), (std::set<int>{0x20}));
    EXPECT_FALSE(made.highlight.letterbox);
    EXPECT_FALSE(made.highlight.wide);
    // A lone button leads nowhere but to itself.
    const auto& b = made.highlight.buttons[0];
    EXPECT_EQ(std::vector<int>({b.up, b.down, b.left, b.right}), std::vector<int>({1, 1, 1, 1}));
}

TEST(MenuHighlights, ButtonLimitOfWideMenus) {
    Fixture f(AspectRatio::wide);
    // Two rows of nine: button 17 sits at x = 10 + 50 * 8 = 410, y = 250.
    for (int i = 0; i < 18; ++i) f.button({double(10 + 50 * (i % 9)), double(50 + 200 * (i / 9)), 40, 30}, PlayTarget::stop());
    EXPECT_EQ(f.make().highlight.buttons.size(), 18u);
    f.button({900, 500, 40, 30}, PlayTarget::stop());
    try {
        f.make();
        ADD_FAILURE() << "19 buttons accepted";
    } catch (const BuildError& e) {
        EXPECT_STREQ(e.what(), "Menu \"Main\" has 19 buttons; a 16:9 DVD menu can have 18. Remove some, or make a second menu.");
    }
}
