/*
 * Builds chapter menu pages from a video and a parent menu and checks the result: how chapters are
 * split over pages, what each page takes from the parent, which moment a preview shows and how
 * names and text styles are chosen. The tests put a film into a project, pass both to
 * MenuLayout::chapterMenus with a menu from parentMenu(), and read the returned pages.
 * chapterElements() picks the chapter cells out of a page as pointers into it, so the pages must
 * outlive them.
 */
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"

#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace test;

// Looks, music and loop length get conspicuous values here, so a page that matches them must have
// taken them from its parent. No elements are added: a test that wants a picture or a navigation
// button on the menu appends it itself.
DiscMenu parentMenu() {
    DiscMenu menu;
    menu.name = "Main Menu";
    menu.background = MenuBackground::color({0.1, 0.1, 0.2, 1});
    menu.highlight = HighlightStyle::outline;
    menu.highlightColor = {0, 1, 0, 1};
    menu.activateColor = {1, 0, 1, 1};
    menu.music = "/music.mp3";
    menu.musicVolume = -9;
    menu.loopLength = 20;
    return menu;
}

// Gives the cells in the page's element order, which the tests rely on as chapter order. The
// pointers lead into page.elements, so don't pass a temporary page or change its elements while
// they are in use.
std::vector<const MenuElement*> chapterElements(const DiscMenu& page) {
    std::vector<const MenuElement*> found;
    for (const MenuElement& element : page.elements)
        if (element.kind.isPreview()) found.push_back(&element);
    return found;
}

// With no marks the film still has the chapter that starts at 0, so the page holds a title, one
// cell and the back button.
TEST(ChapterPages, NoMarksGiveOnePageOfOneChapter) {
    Project project = dvdProject();
    MediaItem film = video("Film", 100);
    project.media.push_back(film);
    DiscMenu parent = parentMenu();
    auto pages = MenuLayout::chapterMenus(film, parent, project);
    ASSERT_EQ(pages.size(), 1u);
    const DiscMenu& page = pages[0];
    EXPECT_EQ(page.name, "Film Chapters");
    EXPECT_EQ(page.chaptersOf, film.id);
    EXPECT_EQ(page.chaptersFrom, parent.id);
    EXPECT_EQ(page.highlight, HighlightStyle::outline);
    EXPECT_EQ(page.music, parent.music);
    EXPECT_EQ(page.musicVolume, parent.musicVolume);  // the music keeps its level
    EXPECT_EQ(page.loopLength, 20);
    EXPECT_EQ(page.timeoutTarget, PlayTarget::playAll());
    ASSERT_EQ(page.buttons.size(), 2u);
    EXPECT_EQ(page.buttons[0].name, "Chapter 1");
    EXPECT_EQ(page.buttons[0].target, PlayTarget::chapter(film.id, 0));
    EXPECT_EQ(page.buttons[1].name, "◀ Back");
    EXPECT_EQ(page.buttons[1].target, PlayTarget::menu(parent.id));
    // The title and the back button take the first and last places; the cell of the single chapter
    // lies between them at index 1.
    ASSERT_EQ(page.elements.size(), 3u);
    EXPECT_EQ(page.elements[0].name, "Title");
    EXPECT_EQ(page.elements[2].name, "◀ Back");
    // Alone in its row, the back button sits in the middle third.
    EXPECT_NEAR(page.elements[2].frame.midX(), 512, 1e-9);
    EXPECT_EQ(words(page.elements[2]).size, 26);
}

// The cases fit a limit of nine cells a page with the chapters shared out, not packed. For 19
// starts, 19/9 rounds up to 3 pages and 19/3 rounds up to 7 cells, which leaves 5 for the last
// page.
TEST(ChapterPages, PagingSpreadsChaptersEvenly) {
    struct Case {
        int starts;
        std::vector<size_t> perPage;
    } cases[] = {{9, {9}}, {10, {5, 5}}, {19, {7, 7, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        Project project = dvdProject();
        MediaItem film = chaptered("Film", c.starts);
        project.media.push_back(film);
        ASSERT_EQ(film.chapterTimes().size(), size_t(c.starts));
        auto pages = MenuLayout::chapterMenus(film, parentMenu(), project);
        ASSERT_EQ(pages.size(), c.perPage.size());
        // Runs on across the pages, because a target counts chapters of the film, not cells of a
        // page: with 10 starts the second page begins at chapter index 5.
        int chapter = 0;
        for (size_t k = 0; k < pages.size(); ++k) {
            auto cells = chapterElements(pages[k]);
            EXPECT_EQ(cells.size(), c.perPage[k]);
            // Page numbers start at 1 and appear only when there are several pages; a lone page is
            // plain "Film Chapters".
            if (pages.size() > 1) {
                EXPECT_EQ(pages[k].name, "Film Chapters " + std::to_string(k + 1));
            }
            for (const MenuElement* cell : cells) {
                EXPECT_EQ(pages[k].button(cell->id)->target, PlayTarget::chapter(film.id, chapter));
                ++chapter;
            }
        }
        // Both pages hold five cells here, so their grids must agree and the first cell must not
        // move when the viewer turns the page.
        if (c.starts == 10) {
            auto a = chapterElements(pages[0]), b = chapterElements(pages[1]);
            EXPECT_DOUBLE_EQ(a[0]->frame.width, b[0]->frame.width);
            EXPECT_DOUBLE_EQ(a[0]->frame.height, b[0]->frame.height);
            EXPECT_EQ(a[0]->frame, b[0]->frame);
        }
    }
}

TEST(ChapterPages, PreviewTimesAreSourceTimes) {
    Project project = dvdProject();
    // Trimmed from 10 s: marks at 70 and 73 s start chapters at 60 and 63 s, the last runs 30 s.
    MediaItem film = video("Film", 93, {70, 73}, 10);
    project.media.push_back(film);
    ASSERT_EQ(film.chapterTimes(), (std::vector<double>{0, 60, 63}));
    const auto pages = MenuLayout::chapterMenus(film, parentMenu(), project);  // the cells point into it
    auto cells = chapterElements(pages[0]);
    ASSERT_EQ(cells.size(), 3u);
    // Preview time is trim start plus chapter start plus a small step into the chapter: 10 + 0 + 2
    // = 12, then 10 + 60 + 1 = 71, then 10 + 63 + 2 = 75. The middle chapter lasts just 3 s, so
    // its step is 1 s and not 2.
    EXPECT_DOUBLE_EQ(cells[0]->kind.asPreview()->time, 12);
    EXPECT_DOUBLE_EQ(cells[1]->kind.asPreview()->time, 71);
    EXPECT_DOUBLE_EQ(cells[2]->kind.asPreview()->time, 75);
}

TEST(ChapterPages, NamesFollowTheKeptMarks) {
    Project project = dvdProject();
    MediaItem film = video("Film", 100);
    // The marks are out of order on purpose. "Dup" is 0.3 s after "Intro" and "Too late" is 0.2 s
    // before the end, so both are dropped; starts remain at 0, 10 and 30. Taking names by position
    // in the raw list would label the cells wrongly.
    for (auto [time, name] : {std::pair{30.0, "Finale"}, {10.3, "Dup"}, {10.0, "Intro"}, {99.8, "Too late"}}) {
        Chapter mark;
        mark.time = time;
        mark.name = name;
        film.chapters.push_back(mark);
    }
    project.media.push_back(film);
    auto pages = MenuLayout::chapterMenus(film, parentMenu(), project);
    std::vector<std::string> names;
    for (const MenuElement* cell : chapterElements(pages[0])) names.push_back(cell->caption->string);
    EXPECT_EQ(names, (std::vector<std::string>{"Chapter 1", "Intro", "Finale"}));

    // Index 0 is "Finale", the mark pushed first although it is the latest kept one. Without a
    // name its cell falls back to its number on the page, "Chapter 3".
    film.chapters[0].name = "";
    project.media.mut()[0] = film;
    names.clear();
    pages = MenuLayout::chapterMenus(film, parentMenu(), project);
    for (const MenuElement* cell : chapterElements(pages[0])) names.push_back(cell->caption->string);
    EXPECT_EQ(names, (std::vector<std::string>{"Chapter 1", "Intro", "Chapter 3"}));
}

TEST(ChapterPages, VideoNamedForChapterMenusBecomesTheBackdrop) {
    Project project = dvdProject();
    MediaItem loop = video("Chapter Menu Loop", 50, {}, 4);
    MediaItem film = chaptered("Film", 3);
    project.media.push_back(loop);
    project.media.push_back(film);
    auto pages = MenuLayout::chapterMenus(film, parentMenu(), project);
    // The backdrop starts at the loop's in point of 4 s and runs 30 s of its 50. The page's loop
    // length follows the video, not the 20 s of the parent menu.
    EXPECT_EQ(pages[0].background, MenuBackground::video(loop.path, 4, 30));
    EXPECT_EQ(pages[0].loopLength, 30);
    // Its own pages fall back to the menu's background.
    auto own = MenuLayout::chapterMenus(loop, parentMenu(), project);
    EXPECT_EQ(own[0].background, parentMenu().background);
}

TEST(ChapterPages, LargePictureOfTheMenuGoesUnderThePages) {
    struct Case {
        double cover;
        bool copied;
    } cases[] = {{0.9, true}, {0.8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        Project project = dvdProject();
        MediaItem film = chaptered("Film", 3);
        project.media.push_back(film);
        DiscMenu parent = parentMenu();
        // The cover is a share of the area, so each side is scaled by its square root: 0.9 gives
        // about 0.949 of the width and of the height. The limit for copying lies somewhere from
        // 0.8 to 0.9.
        double side = std::sqrt(c.cover);
        MenuElement picture =
            MenuLayout::newElement("Backdrop", ElementKind::image("/pictures/b.png"), {0, 0, 1024 * side, 576 * side});
        parent.elements.push_back(picture);
        auto pages = MenuLayout::chapterMenus(film, parent, project);
        const MenuElement& first = pages[0].elements[0];
        if (c.copied) {
            EXPECT_EQ(first.name, "Backdrop");
            // The copy needs an id of its own, since elements are looked up by id.
            EXPECT_NE(first.id, picture.id);
            EXPECT_EQ(first.frame, picture.frame);
        } else {
            EXPECT_EQ(first.name, "Title");
        }
    }
}

TEST(ChapterPages, StylesInUse) {
    DiscMenu menu;
    // "Big" is added after "Small", so taking the first text as the title style would fail.
    TextStyle big = MenuLayout::whiteStyle("Big", 60), small = MenuLayout::whiteStyle("Small", 30);
    big.font = "Futura";
    menu.elements.push_back(MenuLayout::newElement("Small", ElementKind::text(small), {0, 0, 10, 10}));
    menu.elements.push_back(MenuLayout::newElement("Big", ElementKind::text(big), {0, 0, 10, 10}));
    TextStyle nav = MenuLayout::whiteStyle("Play All", 22);
    nav.font = "Georgia";
    MenuElement navElement = MenuLayout::newElement("Play All", ElementKind::text(nav), {0, 500, 10, 10});
    TextStyle button = MenuLayout::whiteStyle("Film", 33);
    MenuElement buttonElement = MenuLayout::newElement("Film", ElementKind::text(button), {0, 200, 10, 10});
    menu.elements.push_back(navElement);
    menu.elements.push_back(buttonElement);
    // Buttons are added in the opposite order to their elements; the two are tied together by
    // element id, not by position.
    menu.buttons.push_back(MenuLayout::newButton("Film", buttonElement.id, PlayTarget::media(UUID::random())));
    menu.buttons.push_back(MenuLayout::newButton("Play All", navElement.id, PlayTarget::playAll()));
    auto found = MenuLayout::styles(menu);
    EXPECT_EQ(found.title, big);
    EXPECT_EQ(found.nav, nav);
    EXPECT_EQ(found.button, button);

    TextStyle caption = MenuLayout::whiteStyle("Caption", 18);
    // Element 3 is the "Film" button. Once it has a caption, the caption's style is reported in
    // place of the element's own text style.
    menu.elements.mut()[3].caption = caption;
    EXPECT_EQ(MenuLayout::styles(menu).button, caption);

    // Restyling keeps the font and replaces the words and the size; with no style to start from,
    // the plain white style is used.
    TextStyle restyled = MenuLayout::styled(big, "New", 12);
    EXPECT_EQ(restyled.font, "Futura");
    EXPECT_EQ(restyled.string, "New");
    EXPECT_EQ(restyled.size, 12);
    EXPECT_EQ(MenuLayout::styled(std::nullopt, "New", 12), MenuLayout::whiteStyle("New", 12));
}

TEST(ChapterPages, BackButtonTakesTheMenusNavigationStyle) {
    Project project = dvdProject();
    MediaItem film = chaptered("Film", 3);
    project.media.push_back(film);
    DiscMenu parent = parentMenu();
    MenuLayout::addNavButton(parent, "Play All", PlayTarget::playAll(), project.designSize());
    // parentMenu() has no elements, so index 0 is the "Play All" element just added. The changed
    // font marks the style the back button must pick up, while keeping its own words.
    parent.elements.mut()[0].kind.textStyle()->font = "Georgia";
    auto pages = MenuLayout::chapterMenus(film, parent, project);
    const MenuElement* back = named(pages[0], "◀ Back");
    ASSERT_TRUE(back);
    EXPECT_EQ(words(*back).font, "Georgia");
    EXPECT_EQ(words(*back).string, "◀ Back");
}

TEST(ChapterPages, LongTitleShrinksInSteps) {
    Project project = dvdProject();
    // Eighty wide letters cannot fit at the starting size, which forces the title to shrink.
    MediaItem film = chaptered(std::string(80, 'W'), 3);
    project.media.push_back(film);
    auto pages = MenuLayout::chapterMenus(film, parentMenu(), project);
    double size = words(*named(pages[0], "Title")).size;
    // From round(H/9) = 64 by floor(z·0.92): 58, 53, 48, 44, 40, 36, 33, 30, 27, 24, 22, 20, 18 ...
    double z = 64;
    while (z > 576.0 / 30) z = std::floor(z * 0.92);
    EXPECT_GE(size, z);
    EXPECT_LT(size, 64);
}

} // namespace
} // namespace tamber
