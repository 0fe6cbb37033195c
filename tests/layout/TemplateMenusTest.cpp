/*
 * Builds small in-memory projects, passes them to the MenuTemplates functions and checks the menus
 * that come back: how rows split over pages, where arrows lead, which look is applied and which
 * videos get chapter menus. Expected layouts are written out as numbers, so a changed limit or
 * proportion in the builders shows up here as a failed comparison. The local helpers supply the
 * input columns and a styled source menu, and reduce finished pages to headings with row counts.
 * Tests share no state; where a project is used, the test makes its own and adds media and menus
 * before calling the builder, since the expected order follows those lists.
 */
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"
#include "layout/MenuTemplates.h"

#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber {
namespace {

using namespace test;
using MenuTemplates::Column;

// Row labels count from 1 while their sound targets count from 0, so row "Sound 1" plays sound(0).
// The label starts with the column title, which pageColumns relies on to assign rows to headings.
// A null title gives a column without a heading, whose rows are called "Row 1", "Row 2" and so on.
Column column(const char* title, int rows) {
    Column c{title ? std::optional<std::string>(title) : std::nullopt, {}};
    for (int i = 0; i < rows; ++i) c.rows.push_back({std::string(title ? title : "Row") + " " + std::to_string(i + 1),
                                                     PlayTarget::sound(i)});
    return c;
}

// Sets a background and a highlight so that a test can tell whether a built page took them over.
// Calls give equal looks, so a test may compare a page against a fresh copy.
DiscMenu styleSource() {
    DiscMenu menu;
    menu.name = "Main";
    menu.background = MenuBackground::color({0.2, 0.1, 0.1, 1});
    menu.highlight = HighlightStyle::outline;
    return menu;
}

// The headings and row counts of each page's columns, in element order.
std::vector<std::vector<std::pair<std::string, int>>> pageColumns(const std::vector<DiscMenu>& pages) {
    std::vector<std::vector<std::pair<std::string, int>>> result;
    for (const DiscMenu& page : pages) {
        std::vector<std::pair<std::string, int>> columns;
        for (const MenuElement& element : page.elements) {
            // A heading is recognised by its exact name, so a row such as "Sound 1" doesn't open a
            // new column. Rows count towards the latest heading, which therefore has to come
            // before its rows in element order. Elements ahead of the first heading are skipped,
            // and arrows and the Back button don't count because their names don't start with a
            // heading.
            if (element.name == "Sound" || element.name == "Subtitles") {
                columns.push_back({element.name, 0});
            } else if (!columns.empty() && page.button(element.id) && element.name.starts_with(columns.back().first)) {
                ++columns.back().second;
            }
        }
        result.push_back(columns);
    }
    return result;
}

// The result is null when the page has no such button; tests of single pages check for exactly
// that, the others dereference it directly.
const MenuButton* arrow(const DiscMenu& page, const std::string& name) { return buttonNamed(page, name); }

TEST(ListMenus, SeventeenRowsFitOnePage) {
    Project project = dvdProject();
    // The row counts below are chosen around this limit: 7 + 10 rows and the Back button make
    // exactly 18 buttons.
    ASSERT_EQ(project.maxButtons(), 18);
    UUID back = UUID::random();
    auto pages = MenuTemplates::listMenuPages(project, "Audio & Subtitles", styleSource(),
                                              {column("Sound", 7), column("Subtitles", 10)}, back);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].name, "Audio & Subtitles");
    EXPECT_EQ(pages[0].buttons.size(), 18u);
    EXPECT_EQ(pages[0].buttons.back().name, "◀ Back");
    EXPECT_EQ(pages[0].buttons.back().target, PlayTarget::menu(back));
    EXPECT_FALSE(arrow(pages[0], "Previous Page"));
    EXPECT_EQ(words(*named(pages[0], "Sound")).string, "SOUND");
    EXPECT_EQ(pages[0].highlight, HighlightStyle::outline);
    EXPECT_EQ(pages[0].background, styleSource().background);
}

TEST(ListMenus, EighteenRowsSplitIntoPagesOfAtMostFifteen) {
    Project project = dvdProject();
    auto pages = MenuTemplates::listMenuPages(project, "Audio & Subtitles", styleSource(),
                                              {column("Sound", 8), column("Subtitles", 10)}, UUID::random());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].name, "Audio & Subtitles 1");
    EXPECT_EQ(pages[1].name, "Audio & Subtitles 2");
    using Columns = std::vector<std::pair<std::string, int>>;
    // 8 + 10 rows and Back would be 19 buttons, one over the limit, so the list splits. The first
    // page takes all 8 sound rows and 7 subtitle rows to reach 15, which leaves 3 for the second.
    EXPECT_EQ(pageColumns(pages), (std::vector<Columns>{{{"Sound", 8}, {"Subtitles", 7}}, {{"Subtitles", 3}}}));
    // Two pages: both arrows of each lead to the other.
    for (int j = 0; j < 2; ++j) {
        // With two pages, 1 - j is the index of the other one.
        EXPECT_EQ(arrow(pages[j], "Previous Page")->target, PlayTarget::menu(pages[1 - j].id));
        EXPECT_EQ(arrow(pages[j], "Next Page")->target, PlayTarget::menu(pages[1 - j].id));
    }
}

TEST(ListMenus, ElevenRowColumnAlwaysSplitsAndArrowsWrap) {
    Project project = dvdProject();
    auto pages = MenuTemplates::listMenuPages(project, "Subtitles", styleSource(), {column("Subtitles", 11)},
                                              UUID::random());
    using Columns = std::vector<std::pair<std::string, int>>;
    // Eleven rows and Back are well under 18 buttons; it is the limit of 10 rows in a column that
    // forces the second page.
    EXPECT_EQ(pageColumns(pages), (std::vector<Columns>{{{"Subtitles", 10}}, {{"Subtitles", 1}}}));

    // 31 rows: a full column starts a new page, and no page holds more than 15 rows.
    auto three = MenuTemplates::listMenuPages(project, "Many", styleSource(),
                                              {column("Sound", 15), column("Subtitles", 16)}, UUID::random());
    ASSERT_EQ(three.size(), 3u);
    // The first page stops at 10 because its column is full, although 15 rows are allowed. The 5
    // sound rows left over leave room for exactly 10 subtitle rows, and 16 - 10 = 6 go on the last
    // page.
    EXPECT_EQ(pageColumns(three), (std::vector<Columns>{{{"Sound", 10}},
                                                        {{"Sound", 5}, {"Subtitles", 10}},
                                                        {{"Subtitles", 6}}}));
    EXPECT_EQ(arrow(three[0], "Previous Page")->target, PlayTarget::menu(three[2].id));
    EXPECT_EQ(arrow(three[2], "Next Page")->target, PlayTarget::menu(three[0].id));
    EXPECT_EQ(arrow(three[1], "Next Page")->target, PlayTarget::menu(three[2].id));
}

TEST(ListMenus, ManyRowsKeepADrawableSize) {
    Project project = dvdProject();
    std::string title;
    // Gives a title of 264 characters, far wider than a menu, so fitting it has to stop before the
    // type size or a frame reaches zero.
    for (int i = 0; i < 12; ++i) title += "Very long title words ";
    DiscMenu menu = MenuTemplates::listMenu(project, title, styleSource(), {column("Sound", 10)}, UUID::random());
    for (const MenuElement& element : menu.elements) {
        SCOPED_TRACE(element.name);
        EXPECT_GE(words(element).size, 1);
        EXPECT_GT(element.frame.width, 0);
        EXPECT_GT(element.frame.height, 0);
    }
}

TEST(PageArrows, WithoutATitleTheArrowsSitAtTheTop) {
    DiscMenu menu;
    Size design{1024, 576};
    UUID previous = UUID::random(), next = UUID::random();
    MenuTemplates::addPageArrows(menu, previous, next, design);
    ASSERT_EQ(menu.elements.size(), 2u);
    // 576 / 11 × 1.35 is about 70.7, so the height is 71.
    double height = std::round(576.0 / 11 * 1.35);
    // The smaller of two bounds wins: 8.5 % of the design height gives 49, the height divided by
    // 1.3 gives 55. The arrow is then 1.3 × 49, rounded to 64, wide.
    double a = std::min(std::round(0.085 * 576), std::round(height / 1.3));
    EXPECT_EQ(menu.elements[0].frame, (Rect{102.4, 57.6, std::round(1.3 * a), height}));
    EXPECT_EQ(words(menu.elements[0]).string, "◀");
    EXPECT_EQ(words(menu.elements[1]).string, "▶");
    EXPECT_FALSE(words(menu.elements[0]).bold);
    EXPECT_EQ(menu.buttons[0].target, PlayTarget::menu(previous));
    EXPECT_EQ(menu.buttons[1].target, PlayTarget::menu(next));
    // The right arrow ends at 921.6, as far from the right edge as the left arrow starts from the
    // left one: 10 % of 1024.
    EXPECT_NEAR(menu.elements[1].frame.maxX(), 102.4 + 819.2, 1e-9);
}

TEST(FitBetweenTitleAndNav, ShrinksAtMostTwelveTimes) {
    Size design{1024, 576};
    DiscMenu menu;
    TextStyle style = MenuLayout::whiteStyle("Same", 40);
    for (int i = 0; i < 2; ++i) {
        MenuElement element = MenuLayout::newElement("Same", ElementKind::text(style), {400, 200, 200, 60});
        menu.buttons.push_back(MenuLayout::newButton("Same", element.id, PlayTarget::media(UUID::random())));
        menu.elements.push_back(element);
    }
    MenuLayout::addNavButton(menu, "Play All", PlayTarget::playAll(), design);
    MenuTemplates::fitBetweenTitleAndNav(menu, design);
    // Two buttons on the same spot always crowd each other: twelve shrinks of 5 %, no more.
    EXPECT_NEAR(menu.elements[0].frame.width, 200 * std::pow(0.95, 12), 1e-9);
    // The frame began at y 200 with height 60, so its middle was 230; shrinking keeps that middle
    // in place.
    EXPECT_NEAR(menu.elements[0].frame.midY(), 230, 1e-9);
    double size = 40;
    // The size is rounded after every shrink, not once at the end: 40, 38, 36, 34 and so on down
    // to 23, where 40 × 0.95^12 rounded once would give 22.
    for (int i = 0; i < 12; ++i) size = std::round(0.95 * size);
    EXPECT_EQ(words(menu.elements[0]).size, size);

    // A menu with a text but no buttons has nothing to crowd, so it must come back unchanged.
    DiscMenu nothing;
    nothing.elements.push_back(menu.elements[0]);
    DiscMenu before = nothing;
    MenuTemplates::fitBetweenTitleAndNav(nothing, design);
    EXPECT_EQ(nothing, before);
}

TEST(ApplyLook, TitleLikeTextsTakeTheTitleFont) {
    Project project = dvdProject();
    Size design = project.designSize();
    DiscMenu menu;
    // Two texts share the largest size, so both must count as titles, not just the first one
    // found.
    for (const char* name : {"One", "Two"})
        menu.elements.push_back(
            MenuLayout::newElement(name, ElementKind::text(MenuLayout::whiteStyle(name, 50)), {100, 60, 800, 40}));
    menu.elements.push_back(
        MenuLayout::newElement("Small", ElementKind::text(MenuLayout::whiteStyle("Small", 20)), {100, 150, 800, 40}));
    const MenuTemplate& wedding = MenuTemplates::all()[2];
    MenuTemplates::apply(wedding, menu, design);
    EXPECT_EQ(words(menu.elements[0]).font, wedding.titleFont);
    EXPECT_EQ(words(menu.elements[1]).font, wedding.titleFont);
    EXPECT_EQ(words(menu.elements[1]).color, wedding.titleColor);
    EXPECT_EQ(words(menu.elements[2]).font, wedding.textFont);
    EXPECT_EQ(words(menu.elements[2]).color.a, 0.7);
    EXPECT_FALSE(words(menu.elements[0]).bold);
    EXPECT_EQ(menu.highlight, wedding.highlight);
}

TEST(TemplateMenus, TitleAndAudioMenu) {
    struct Case {
        const char* name;
        DiscFormat format;
        int soundTracks;
        int subtitles;
        std::vector<std::string> headings;
    } cases[] = {
        {"subtitles only", DiscFormat::dvd, 0, 1, {"Subtitles"}},
        {"sound only", DiscFormat::dvd, 2, 0, {"Sound"}},
        {"video CD", DiscFormat::vcd, 2, 1, {}},
        {"neither", DiscFormat::dvd, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = dvdProject(c.format);
        MediaItem film = video("Film", 60);
        for (int i = 0; i < c.soundTracks; ++i) film.soundTracks.emplace_back();
        for (int i = 0; i < c.subtitles; ++i) film.subtitles.emplace_back();
        project.media.push_back(film);
        auto menus = MenuTemplates::build(MenuTemplates::all()[0], project, "Main Menu", ButtonStyleChoice::text,
                                          "/assets/bg.png", true);
        ASSERT_FALSE(menus.empty());
        // "Main Menu" is the name passed to build, yet the project's first menu is titled
        // "Holiday", which comes from the project itself. The last part of this test covers a
        // project that already has a menu.
        EXPECT_EQ(words(*named(menus[0], "Title")).string, "Holiday");
        EXPECT_EQ(menus[0].background, MenuBackground::image("/assets/bg.png"));
        const DiscMenu* audio = nullptr;
        for (const DiscMenu& menu : menus)
            if (menu.name == "Audio & Subtitles") audio = &menu;
        // The audio menu and the button leading to it must exist together or not at all. The video
        // CD case has tracks of both kinds and still gets neither.
        EXPECT_EQ(audio != nullptr, !c.headings.empty());
        EXPECT_EQ(buttonNamed(menus[0], "Audio & Subtitles") != nullptr, !c.headings.empty());
        if (!audio) continue;
        std::vector<std::string> headings;
        for (const char* h : {"Sound", "Subtitles"})
            if (named(*audio, h)) headings.push_back(h);
        EXPECT_EQ(headings, c.headings);
        // Of the cases that reach this line, the one with subtitles has no sound tracks, so "Off"
        // is the first button of the whole menu.
        if (c.subtitles) EXPECT_EQ(audio->buttons[0].name, "Off");
    }

    Project project = dvdProject();
    project.menus.push_back(styleSource());
    project.media.push_back(video("Film", 60));
    auto later = MenuTemplates::build(MenuTemplates::all()[0], project, "Extras", ButtonStyleChoice::text, "", false);
    // With a menu already in the project, the title is the name passed in.
    EXPECT_EQ(words(*named(later[0], "Title")).string, "Extras");
}

TEST(ChapterMenus, Qualification) {
    Project project = dvdProject();
    project.media.push_back(video("Exactly", 300, {100}));
    project.media.push_back(video("Short", 299.9, {100}));
    project.media.push_back(video("Unmarked", 400));
    project.media.push_back(video("Dropped", 400, {0.2}));
    MediaItem show;
    show.name = "Show";
    show.kind = MediaKind::slideshow;
    project.media.push_back(show);
    std::vector<std::string> with, without;
    for (const MediaItem& item : MenuTemplates::chapterMenuMedia(project)) with.push_back(item.name);
    for (const MediaItem& item : MenuTemplates::longVideosWithoutChapters(project)) without.push_back(item.name);
    // 300 seconds is long enough, 299.9 is not, and the slideshow doesn't qualify.
    EXPECT_EQ(with, std::vector<std::string>{"Exactly"});
    // A chapter at 0.2 seconds doesn't count, so "Dropped" is listed like a video with no
    // chapters. "Short" is in neither list.
    EXPECT_EQ(without, (std::vector<std::string>{"Unmarked", "Dropped"}));
}

TEST(ChapterMenus, PagesFormOneRing) {
    Project project = dvdProject();
    MediaItem five = chaptered("Five", 5), ten = chaptered("Ten", 10);
    // Puts both videos above the 300 second minimum for chapter menus.
    five.info.duration = ten.info.duration = 400;
    project.media.push_back(ten);
    project.media.push_back(five);
    DiscMenu parent = styleSource();

    auto single = MenuTemplates::chapterMenus(project, parent, {five.id}, nullptr);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].name, "Five Chapters");
    EXPECT_FALSE(arrow(single[0], "Previous Page"));

    // The random id matches no media item and must add no page; the two pages come from the ten
    // chapters.
    auto two = MenuTemplates::chapterMenus(project, parent, {ten.id, UUID::random()}, nullptr);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].name, "Ten Chapters 1");
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(arrow(two[j], "Previous Page")->target, PlayTarget::menu(two[1 - j].id));
        EXPECT_EQ(arrow(two[j], "Next Page")->target, PlayTarget::menu(two[1 - j].id));
    }

    // Listed in either order, the pages follow the media list.
    auto all = MenuTemplates::chapterMenus(project, parent, {five.id, ten.id}, &MenuTemplates::all()[1]);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].name, "Five Chapters");
    // The ring runs across videos: the last page of "Five" leads on to the first page of "Ten".
    EXPECT_EQ(arrow(all[2], "Next Page")->target, PlayTarget::menu(all[0].id));
    EXPECT_EQ(all[0].highlight, MenuTemplates::all()[1].highlight);
}

} // namespace
} // namespace tamber

namespace tamber {
namespace {

TEST(ChapterMenus, RecognisedByTheirLinksOnly) {
    Project project = test::dvdProject();
    MediaItem a = test::video("A", 400, {100}), b = test::video("B", 400, {100}), c = test::video("C", 400, {100});
    for (const MediaItem& item : {a, b, c}) project.media.push_back(item);
    DiscMenu parent, other;
    parent.name = "Parent";
    other.name = "Other";
    // Makes a page with a name that says nothing about chapters, leaving the two ids as the only
    // sign of what it is.
    auto page = [&](const MediaItem& of, const DiscMenu& from) {
        DiscMenu menu;
        menu.name = "Anything";
        menu.chaptersOf = of.id;
        menu.chaptersFrom = from.id;
        return menu;
    };
    DiscMenu orphan = page(a, parent);
    orphan.chaptersOf = UUID::random();  // names no media item
    // The order matters: index 2 is the first page of B, which stands before A's page here
    // although A comes first in the media list. B has two pages from the same parent.
    for (const DiscMenu& menu : {parent, other, page(b, parent), page(c, other), page(a, parent), page(b, parent), orphan})
        project.menus.push_back(menu);

    EXPECT_FALSE(MenuTemplates::isChapterMenu(parent));
    EXPECT_TRUE(MenuTemplates::isChapterMenu(project.menus[2]));
    auto from = MenuTemplates::chapterMenusFrom(project, parent.id);
    // Both pages of B, the page of A and the orphan count, because this looks only at the menu
    // they came from.
    ASSERT_EQ(from.size(), 4u);
    EXPECT_EQ(from[0].id, project.menus[2].id);
    // The result follows the media list, not the menu list, names B once and leaves out the
    // orphan, whose video doesn't exist.
    EXPECT_EQ(MenuTemplates::videosWithChapterMenusFrom(project, parent.id), (std::vector<UUID>{a.id, b.id}));
    EXPECT_EQ(MenuTemplates::videosWithChapterMenusFrom(project, other.id), std::vector<UUID>{c.id});
    EXPECT_TRUE(MenuTemplates::hasChapterMenu(project, c.id));
    EXPECT_FALSE(MenuTemplates::hasChapterMenu(project, UUID::random()));
}

} // namespace
} // namespace tamber
