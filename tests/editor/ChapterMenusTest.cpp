// Chapter menus in the editor: one made for a video with what it needs (chapters every five
// minutes, a main menu), the parent's set remade, and the links into old pages kept.
#include "editor/MenuEditTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/MenuCommands.h"
#include "editor/MenuEdits.h"

namespace tamber::test {
namespace {

using ChapterMenusTest = MenuEditTest;

// A mark has to lie more than five seconds before the end. At 605 s the mark at 600 is exactly
// five seconds away and is left out; at 606 s it stays. At 302 s even the first mark at 300 is too
// close, so the video has no chapters and gets no chapter menu, though the main menu is still
// made. Below five minutes nothing is made at all.
TEST_F(ChapterMenusTest, CreateForOneVideo) {
    struct Case {
        std::string title;
        double length;
        std::vector<double> chapters;
        std::string status;
        // Counts the main menu too: 2 is a main menu with a chapter menu, 1 a main menu alone, 0
        // no change.
        size_t menus;
    };
    const Case cases[] = {
        {"605 s", 605, {300}, "Made a chapter menu for Film, with chapters every 5 minutes and a Main Menu (Undo takes it all back)", 2},
        {"606 s", 606, {300, 600}, "Made a chapter menu for Film, with chapters every 5 minutes and a Main Menu (Undo takes it all back)", 2},
        {"6 minutes", 360, {300}, "Made a chapter menu for Film, with chapters every 5 minutes and a Main Menu (Undo takes it all back)", 2},
        {"302 s", 302, {}, "Film has no chapters to show, so no chapter menu was made: add chapters in the Timeline first", 1},
        {"299.9 s", 299.9, {}, "Film is shorter than 5 minutes, too short for a chapter menu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The cases share one model, so the menus and the video of the last case are cleared
        // first. The new video has its own id, which is why it is read again below.
        model->edit("Test Edit", [&](Project& p) {
            p.menus = {};
            p.media = {film("Film", c.length)};
        });
        const UUID id = project().media.front().id;
        // The chapters, the main menu and the chapter menu have to go with a single undo. The
        // second argument says whether there is a change to undo, which the 299.9 s video does not
        // have.
        expectUndoRestores([&] {
            model->menus().createChapterMenu(id);
            EXPECT_EQ(model->status(), c.status);
            std::vector<double> times;
            std::vector<std::string> names;
            for (const Chapter& chapter : project().media.front().chapters) {
                times.push_back(chapter.time);
                names.push_back(chapter.name);
            }
            EXPECT_EQ(times, c.chapters);
            if (!names.empty()) {
                // The start of the video counts as the first chapter, so the first mark is already
                // number 2.
                EXPECT_EQ(names.front(), "Chapter 2");
            }
            ASSERT_EQ(project().menus.size(), c.menus);
            if (c.menus > 0) {
                EXPECT_EQ(project().menus.front().name, "Main Menu");
            }
            if (c.menus == 2) {
                EXPECT_EQ(project().menus[1].chaptersOf, id);
                EXPECT_EQ(model->selection(), Selection::menu(project().menus[1].id));
                EXPECT_TRUE(buttonCalled(project().menus.front(), "Chapters"));
            }
        }, c.menus > 0);
    }
}

TEST_F(ChapterMenusTest, AVideoWithAChapterMenuIsShown) {
    // This video comes with chapters, so none are added and the message below does not speak of
    // five minutes.
    model->edit("Test Edit", [&](Project& p) { p.media = {chapteredFilm("Film", 3)}; });
    const UUID id = project().media.front().id;
    model->menus().createChapterMenu(id);
    EXPECT_EQ(model->status(), "Made a chapter menu for Film, with a Main Menu (Undo takes it all back)");
    // Cleared, so that the selection checked below can only come from the second call.
    model->setSelection(Selection::none());
    const size_t steps = AppModelDetail::history(*model).size();
    model->menus().createChapterMenu(id);
    EXPECT_EQ(model->status(), "Film already has a chapter menu: here it is");
    EXPECT_EQ(model->selection(), Selection::menu(project().menus[1].id));
    // Showing a menu that is already there changes nothing in the project, so it must not add a
    // step to undo.
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
}

TEST_F(ChapterMenusTest, RemakeKeepsEveryLinkIntoTheOldPages) {
    model->edit("Test Edit", [&](Project& p) { p.media = {chapteredFilm("A", 12), film("Short", 60)}; });
    ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::none));
    const UUID main = project().menus.front().id;
    const UUID a = project().media[0].id;
    model->menus().setChapterMenus(main, {a});
    EXPECT_EQ(model->status(), "Made chapter menus for A, with a Chapters button on Main.");
    // Main and two pages: twelve chapters do not fit on one.
    ASSERT_EQ(project().menus.size(), 3u);
    const UUID oldSecond = project().menus[2].id;
    // Three kinds of link lead to the second page: the end of a video, the first thing played and
    // the timeout of a menu. Remaking the set gives the pages new ids, so each of them would point
    // at nothing unless it is moved.
    model->edit("Test Edit", [&](Project& p) {
        p.media[1].endAction = PlayTarget::menu(oldSecond);
        p.firstPlay = PlayTarget::menu(oldSecond);
        p.menus[0].timeoutTarget = PlayTarget::menu(oldSecond);
    });

    expectUndoRestores([&] {
        model->menus().setChapterMenus(main, {a});
        // All links go to the first new page, even those that led to the second, since a remade
        // set need not have as many pages.
        const UUID first = project().menus[1].id;
        EXPECT_NE(first, oldSecond);
        EXPECT_EQ(project().media[1].endAction, PlayTarget::menu(first));
        EXPECT_EQ(project().firstPlay, PlayTarget::menu(first));
        EXPECT_EQ(project().menus[0].timeoutTarget, PlayTarget::menu(first));
        EXPECT_EQ(buttonCalled(project().menus[0], "Chapters")->target, PlayTarget::menu(first));
        long chapters = std::count_if(project().menus[0].buttons.begin(), project().menus[0].buttons.end(),
                                      [](const MenuButton& b) { return b.name == "Chapters"; });
        // Remaking uses the button that is there; a second one must not be added next to it.
        EXPECT_EQ(chapters, 1);
    });
}

TEST_F(ChapterMenusTest, AVideoThatStoppedQualifyingIsNotAnnounced) {
    model->edit("Test Edit", [&](Project& p) { p.media = {chapteredFilm("A", 3), film("Short", 60)}; });
    ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::none));
    const UUID main = project().menus.front().id;
    const UUID a = project().media[0].id, shortOne = project().media[1].id;
    // Both videos are asked for, but the short one has no chapters to show, so the message names
    // only A.
    model->menus().setChapterMenus(main, {a, shortOne});
    EXPECT_EQ(model->status(), "Made chapter menus for A, with a Chapters button on Main.");
    // Trims the video to 200 seconds, after which it no longer has enough to show for a chapter
    // menu.
    model->edit("Test Edit", [](Project& p) { p.media[0].outPoint = 200; });

    // Asking for A again now takes its menu away, and the message has to say so instead of
    // announcing one. The Chapters button goes together with the element it is drawn with, or a
    // dead label would stay on Main.
    expectUndoRestores([&] {
        model->menus().setChapterMenus(main, {a});
        EXPECT_EQ(model->status(), "Main has no chapter menus now.");
        EXPECT_EQ(project().menus.size(), 1u);
        EXPECT_FALSE(buttonCalled(project().menus[0], "Chapters"));
        EXPECT_FALSE(elementCalled(project().menus[0], "Chapters"));
    });

    // Done once more outside the undo check, so that what follows starts from a Main without
    // chapter menus.
    model->menus().setChapterMenus(main, {a});
    expectUndoRestores([&] {
        model->setStatus("");
        model->menus().setChapterMenus(main, {});
        // With nothing to remove the message is still given, but the project stays as it is and
        // there is no step to undo.
        EXPECT_EQ(model->status(), "Main has no chapter menus now.");
    }, false);
}

// A name is replaced when it is empty or exactly "Chapter" and a number; "chapter 3" and a bare
// "Chapter" count as the user's own. The number is the place in the list plus one for the start,
// and named chapters use up a place too: the sixth mark, "Chapter 9", becomes "Chapter 7".
TEST(RenameChapters, DefaultNamesFollowThePosition) {
    MediaItem item;
    for (const char* name : {"Chapter 7", "", "Opening", "chapter 3", "Chapter", "Chapter 9"})
        item.chapters.push_back(Chapter{UUID::random(), 0, name});
    renameChapters(item);
    std::vector<std::string> names;
    for (const Chapter& c : item.chapters) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Chapter 2", "Chapter 3", "Opening", "chapter 3", "Chapter", "Chapter 7"}));
}

} // namespace
} // namespace tamber::test
