/*
 * Checks how the main menu is laid out: the shared sizes, the grid of picture cells, and the pages
 * that MenuLayout::build makes from a first page, a project, a button style and a title. The tests
 * build a project of plain videos, lay it out and then look up elements and buttons by name. Text
 * titles go eight to a page and pictures six, and pages are linked by buttons whose targets are
 * page ids. Expected positions are worked out from the 1024 × 576 design size, so a change to a
 * layout constant shows up here as a number.
 */
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"

#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber {
namespace {

using namespace test;

// Sets the look and the music to explicit values, so that a further page which loses a colour or
// wrongly keeps the music can be told apart.
DiscMenu firstPage() {
    DiscMenu menu;
    menu.name = "Main Menu";
    menu.background = MenuBackground::color({0.1, 0.2, 0.3, 1});
    menu.highlightColor = {0.2, 0.4, 0.6, 1};
    menu.activateColor = {0.9, 0.1, 0.1, 1};
    menu.music = "/music.mp3";
    menu.musicVolume = -6;
    return menu;
}

Project withVideos(int count) {
    Project project = dvdProject();
    for (int i = 0; i < count; ++i) project.media.push_back(video("Title " + std::to_string(i + 1), 60));
    return project;
}

// Names come in the order the buttons are stored, which need not be their order on screen.
std::vector<std::string> buttonNames(const DiscMenu& menu) {
    std::vector<std::string> names;
    for (const MenuButton& button : menu.buttons) names.push_back(button.name);
    return names;
}

TEST(LayoutConventions, PalWideBoxAndSizes) {
    Size design = dvdProject().designSize();
    ASSERT_EQ(design, (Size{1024, 576}));
    // The box leaves a tenth of the design free on each side: 102.4 of 1024 and 57.6 of 576, so
    // 819.2 × 460.8 remains.
    Rect box = MenuLayout::layoutBox(design);
    EXPECT_NEAR(box.x, 102.4, 1e-9);
    EXPECT_NEAR(box.y, 57.6, 1e-9);
    EXPECT_NEAR(box.width, 819.2, 1e-9);
    EXPECT_NEAR(box.height, 460.8, 1e-9);
    EXPECT_EQ(MenuLayout::titleSize(design), 52);
    EXPECT_EQ(MenuLayout::buttonSize(design), 34);
    EXPECT_EQ(MenuLayout::navSize(design), 26);
    EXPECT_EQ(MenuLayout::roundHalfAway(2.5), 3);
    // Halves move away from zero on both sides; rounding by adding 0.5 and taking the floor would
    // give -2 here.
    EXPECT_EQ(MenuLayout::roundHalfAway(-2.5), -3);
}

TEST(LayoutConventions, FurtherPageKeepsLookNotMusic) {
    DiscMenu first = firstPage();
    DiscMenu second = MenuLayout::furtherPage(first, 2);
    EXPECT_EQ(second.name, "Main Menu 2");
    // Pages link to each other by id, so a copied id would make Next and Previous point at the
    // wrong page.
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(second.background, first.background);
    EXPECT_EQ(second.highlightColor, first.highlightColor);
    EXPECT_EQ(second.activateColor, first.activateColor);
    EXPECT_FALSE(second.music);
    EXPECT_FALSE(second.musicVolume);
    EXPECT_EQ(second.loopLength, 15);
    EXPECT_TRUE(second.elements.empty());
}

TEST(PreviewGrid, WorkedExample) {
    auto cells = MenuLayout::previewGrid(5, {102.4, 57.6, 819.2, 400}, 0, {1024, 576});
    ASSERT_EQ(cells.size(), 5u);
    // Three cells and two gaps of 46.08 fill the width: 3 × 242.347 + 2 × 46.08 = 819.2, and the
    // height is 9/16 of the width. The second row holds two cells, 530.773 wide with their gap, so
    // it starts (819.2 - 530.773) / 2 = 144.213 further in, at 246.613. Each row gets (400 -
    // 46.08) / 2 = 176.96 of height, which leaves 20.32 above and below a cell.
    const double expected[5][2] = {{102.4, 77.92}, {390.827, 77.92}, {679.253, 77.92}, {246.613, 300.96}, {535.04, 300.96}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(cells[i].x, expected[i][0], 0.001);
        EXPECT_NEAR(cells[i].y, expected[i][1], 0.001);
        EXPECT_NEAR(cells[i].width, 242.347, 0.001);
        EXPECT_NEAR(cells[i].height, 136.32, 0.001);
    }
}

TEST(PreviewGrid, RowsForCounts) {
    // The index is the number of cells. Four make 2 + 2 rather than 3 + 1, while seven leave a
    // single cell in the last row.
    const std::vector<int> rowsOf[] = {{}, {1}, {2}, {3}, {2, 2}, {3, 2}, {3, 3}, {3, 3, 1}, {3, 3, 2}, {3, 3, 3}};
    Rect area{102.4, 57.6, 819.2, 400};
    for (int n = 0; n <= 9; ++n) {
        SCOPED_TRACE(n);
        auto cells = MenuLayout::previewGrid(n, area, 0, {1024, 576});
        ASSERT_EQ(cells.size(), size_t(n));
        std::vector<int> rows;
        for (size_t i = 0; i < cells.size(); ++i) {
            // The rows are recovered from the cells alone: a new one begins wherever y differs
            // from that of the cell before. This needs cells that come row by row.
            if (i == 0 || std::abs(cells[i].y - cells[i - 1].y) > 1e-9)
                rows.push_back(1);
            else
                ++rows.back();
        }
        EXPECT_EQ(rows, rowsOf[n]);
        // Every row is centred across the area.
        for (size_t i = 0; i < cells.size(); ++i) {
            bool rowStart = i == 0 || std::abs(cells[i].y - cells[i - 1].y) > 1e-9;
            if (!rowStart) continue;
            size_t j = i;
            while (j + 1 < cells.size() && std::abs(cells[j + 1].y - cells[i].y) < 1e-9) ++j;
            // With `i` the first and `j` the last cell of a row, the space left of the one must
            // equal the space right of the other, also in a row that is not full.
            EXPECT_NEAR(cells[i].minX() - area.minX(), area.maxX() - cells[j].maxX(), 1e-9);
        }
    }
}

TEST(PreviewGrid, ReferenceCountKeepsTheCellsOfAFullPage) {
    Rect area{102.4, 57.6, 819.2, 400};
    // The last argument gives the count the cells are sized for. Nine cells need three rows, and
    // three heights of 136.32 would not fit into 400, so full-page cells are smaller than a lone
    // row of three could be. Passing 9 both times keeps the size the same from page to page, while
    // the three cells still form one centred row.
    auto full = MenuLayout::previewGrid(9, area, 20, {1024, 576}, 9);
    auto few = MenuLayout::previewGrid(3, area, 20, {1024, 576}, 9);
    ASSERT_EQ(few.size(), 3u);
    EXPECT_NEAR(few[0].width, full[0].width, 1e-9);
    EXPECT_NEAR(few[0].height, full[0].height, 1e-9);
    EXPECT_NEAR(few[0].y, few[2].y, 1e-9);
    EXPECT_NEAR(few[0].minX() - area.minX(), area.maxX() - few[2].maxX(), 1e-9);
}

TEST(MainMenuPages, NoStyleOrNoMediaGivesTheFirstPageWithItsTitle) {
    Project empty = dvdProject();
    auto pages = MenuLayout::build(firstPage(), empty, ButtonStyleChoice::text, "Holiday");
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].elements.size(), 1u);
    EXPECT_EQ(pages[0].elements[0].name, "Title");
    EXPECT_EQ(words(pages[0].elements[0]).size, 52);
    EXPECT_TRUE(pages[0].buttons.empty());

    // Here there are videos but no button style, and the empty title adds no element, so the page
    // stays bare.
    pages = MenuLayout::build(firstPage(), withVideos(3), ButtonStyleChoice::none, "");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].elements.empty());
}

TEST(MainMenuPages, OneTitleHasNoNavigation) {
    auto pages = MenuLayout::build(firstPage(), withVideos(1), ButtonStyleChoice::text, std::nullopt);
    ASSERT_EQ(pages.size(), 1u);
    // With a single title there is nothing to page through, and "Play All" is left out as well.
    EXPECT_EQ(buttonNames(pages[0]), std::vector<std::string>{"Title 1"});
}

TEST(MainMenuPages, NineTextTitlesMakeTwoPages) {
    // Kept in a variable because the first page must come back with this very id.
    DiscMenu first = firstPage();
    auto pages = MenuLayout::build(first, withVideos(9), ButtonStyleChoice::text, "Holiday");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].id, first.id);
    std::vector<std::string> one{"Title 1", "Title 2", "Title 3", "Title 4", "Title 5",
                                 "Title 6", "Title 7", "Title 8", "Play All", "Next ▶"};
    EXPECT_EQ(buttonNames(pages[0]), one);
    EXPECT_EQ(pages[1].name, "Main Menu 2");
    // The last page has neither "Next ▶" nor "Play All"; the latter stands on the first page only.
    EXPECT_EQ(buttonNames(pages[1]), (std::vector<std::string>{"Title 9", "◀ Previous"}));
    EXPECT_EQ(buttonNamed(pages[0], "Next ▶")->target, PlayTarget::menu(pages[1].id));
    EXPECT_EQ(buttonNamed(pages[1], "◀ Previous")->target, PlayTarget::menu(pages[0].id));
    EXPECT_EQ(buttonNamed(pages[0], "Play All")->target, PlayTarget::playAll());
    // "Play All" sits left of "Next ▶", both at the row's height.
    EXPECT_LT(named(pages[0], "Play All")->frame.midX(), named(pages[0], "Next ▶")->frame.midX());
    EXPECT_NEAR(named(pages[0], "Next ▶")->frame.midY(), 0.86 * 576, 1e-9);
    // Rows never further apart than 1.7 × the text size.
    double pitch = named(pages[0], "Title 2")->frame.y - named(pages[0], "Title 1")->frame.y;
    // The pitch is at most 1.7 × 34 = 57.8; a small tolerance allows for rounding.
    EXPECT_LE(pitch, 1.7 * 34 + 1e-9);
}

TEST(MainMenuPages, FewTextTitlesAreCentredInTheArea) {
    Project project = withVideos(2);
    auto pages = MenuLayout::build(firstPage(), project, ButtonStyleChoice::text, std::nullopt);
    Size design = project.designSize();
    double hn = MenuLayout::textHeight(MenuLayout::whiteStyle("", 26), 819.2);
    // The lower limit for titles: the top edge of the navigation row, which is centred at 0.86 of
    // the height, less a gap of 3 %, or 17.28.
    double yb = 0.86 * 576 - (std::ceil(hn) + 4) / 2 - 0.03 * 576;
    double top = 57.6, r = 1.7 * 34;
    // Two rows of 57.8 take 115.6, and half of the height left over goes above them.
    double yt = top + (yb - top - 2 * r) / 2;
    const MenuElement* one = named(pages[0], "Title 1");
    // The text frame is inset by 0.14 of a row at the top and is 0.72 high, so 0.14 stays free
    // below: 8.092, 41.616 and 8.092 of 57.8.
    EXPECT_NEAR(one->frame.y, yt + 0.14 * r, 1e-9);
    EXPECT_NEAR(one->frame.height, 0.72 * r, 1e-9);
    EXPECT_NEAR(one->frame.midX(), design.width / 2, 1e-9);
}

TEST(MainMenuPages, SevenPictureTitlesMakeSixAndOne) {
    Project project = withVideos(7);
    project.media[0] = video("Trimmed", 60, {}, 20);
    project.media[1] = video("Short", 6);
    auto pages = MenuLayout::build(firstPage(), project, ButtonStyleChoice::preview, "Holiday");
    ASSERT_EQ(pages.size(), 2u);
    // Six pictures plus "Play All" and "Next ▶"; the second page has one picture and the way back.
    EXPECT_EQ(pages[0].buttons.size(), 6u + 2u);
    EXPECT_EQ(pages[1].buttons.size(), 1u + 1u);
    const auto* trimmed = named(pages[0], "Trimmed")->kind.asPreview();
    ASSERT_TRUE(trimmed);
    EXPECT_DOUBLE_EQ(trimmed->time, 30);  // from trim-in 20, a third of 60 capped at 10
    EXPECT_FALSE(trimmed->animated);
    // A third of 6 s is 2 s, below the cap of 10, and without a trim it counts from 0.
    EXPECT_DOUBLE_EQ(named(pages[0], "Short")->kind.asPreview()->time, 2);
    EXPECT_FALSE(named(pages[0], "Short")->caption);
}

TEST(MainMenuPages, ATitleReachingTheRowStillGivesPositiveFrames) {
    // Forty repeats make 720 characters, enough to push the title down towards the navigation row
    // and leave little or no height for the buttons.
    std::string tall;
    for (int i = 0; i < 40; ++i) tall += "A very long title ";
    auto pages = MenuLayout::build(firstPage(), withVideos(8), ButtonStyleChoice::text, tall);
    for (const MenuElement& element : pages[0].elements) {
        SCOPED_TRACE(element.name);
        EXPECT_GT(element.frame.width, 0);
        EXPECT_GT(element.frame.height, 0);
    }
    // Eight texts and six pictures are the most one page takes, so both runs test the tightest
    // case without a second page.
    pages = MenuLayout::build(firstPage(), withVideos(6), ButtonStyleChoice::preview, tall);
    for (const MenuElement& element : pages[0].elements) {
        EXPECT_GT(element.frame.width, 0);
        EXPECT_GT(element.frame.height, 0);
    }
}

} // namespace
} // namespace tamber
