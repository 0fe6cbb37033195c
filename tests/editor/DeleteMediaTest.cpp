// Deleting a title: buttons, previews, chapter menus, playlists and targets that named it are
// repaired in one undo step, and one sentence says what else changed.
#include "editor/MediaOpsTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"

namespace tamber::test {
namespace {

using DeleteMediaTest = MediaOpsTest;

// The plain case: with no button, playlist or target naming the film, the status is the bare
// sentence and the other item is untouched.
TEST_F(DeleteMediaTest, NothingReferstoIt) {
    model->edit("Test Edit", [&](Project& p) { p.media = {film("Film", 60), film("Other", 60)}; });
    const UUID id = project().media.front().id;
    // Counted after the preparing edit, which adds a step too, so that the difference measured
    // below belongs to the deletion alone.
    const size_t steps = AppModelDetail::history(*model).size();
    expectUndoRestores([&] {
        model->media().deleteMedia(id);
        EXPECT_EQ(model->status(), "Removed Film.");
        EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
        // An assertion, because front() on an empty list is undefined. It leaves only the lambda
        // when it fails.
        ASSERT_EQ(project().media.size(), 1u);
        EXPECT_EQ(project().media.front().name, "Other");
    });
}

// Two questions decide what happens to a button that shows the film: whether it holds anything
// besides the preview, and whether it still has somewhere to go. It stays only when both are true.
TEST_F(DeleteMediaTest, ButtonsAndPreviews) {
    struct Case {
        std::string title;
        bool text;         // the button holds words besides the preview
        bool targetsItem;  // else it goes to another menu
        int chapter;       // -1: plays the item itself
        bool buttonStays;
        std::string status;
    };
    // The preview element goes in each case. Words whose target was the film stay on the menu
    // without their button, and the status counts them. A button with only a preview has nothing
    // left to show, so it goes without being mentioned, even when it led to another menu.
    const Case cases[] = {
        {"words and a preview playing it", true, true, -1, false,
         "Removed Film. 1 button that played it is now plain words."},
        {"only a preview playing it", false, true, -1, false, "Removed Film."},
        {"only a preview, going to a menu", false, false, -1, false, "Removed Film."},
        {"words playing chapter 3", true, true, 3, false, "Removed Film. 1 button that played it is now plain words."},
        {"words and a preview going to a menu", true, false, -1, true, "Removed Film."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Assigns both lists outright, so a case starts without the menus and buttons of the case
        // before it.
        model->edit("Test Edit", [&](Project& p) {
            p.media = {film("Film", 60)};
            p.menus = {plainMenu("Main"), plainMenu("Other")};
        });
        // The ids exist only once the first edit is in place, and the previews and targets are
        // built from them, hence the second edit.
        const UUID id = project().media.front().id;
        const UUID other = project().menus[1].id;
        model->edit("Test Edit", [&](Project& p) {
            std::vector<MenuElement> elements{preview(id)};
            if (c.text) elements.push_back(words("Play"));
            // The chapter counts only when the button targets the film: -1 gives the item itself,
            // and 3 gives its chapter 3.
            const PlayTarget target =
                !c.targetsItem ? PlayTarget::menu(other) : c.chapter < 0 ? PlayTarget::media(id) : PlayTarget::chapter(id, c.chapter);
            addButton(p.menus[0], "Button", elements, target);
        });
        expectUndoRestores([&] {
            model->media().deleteMedia(id);
            EXPECT_EQ(model->status(), c.status);
            const DiscMenu& main = project().menus[0];
            EXPECT_EQ(main.buttons.size(), c.buttonStays ? 1u : 0u);
            EXPECT_EQ(main.elements.size(), c.text ? 1u : 0u);
            if (c.text) {
                EXPECT_EQ(main.elements.front().name, "Play");
            }
            if (c.buttonStays) {
                // The button must let go of the preview's id as well, which leaves the words as
                // its one element.
                EXPECT_EQ(main.buttons.front().elementIDs, std::vector<UUID>{main.elements.front().id});
            }
        });
    }
}

// A target on a chapter counts as playing the film, so both buttons are in the total. The
// playlists cover the film listed twice, beside another item, not at all and alone; only Twice and
// Once become empty through the deletion, so Empty is not named.
TEST_F(DeleteMediaTest, TwoButtonsAndEmptiedPlaylists) {
    model->edit("Test Edit", [&](Project& p) {
        p.media = {film("Film", 60), film("Other", 60)};
        p.menus = {plainMenu("Main")};
    });
    const UUID id = project().media[0].id;
    const UUID other = project().media[1].id;
    model->edit("Test Edit", [&](Project& p) {
        addButton(p.menus[0], "One", {words("One")}, PlayTarget::media(id));
        addButton(p.menus[0], "Two", {words("Two")}, PlayTarget::chapter(id, 1));
        p.playlists = {Playlist{UUID::random(), "Twice", {id, id}, PlayTarget::lastMenu()},
                       Playlist{UUID::random(), "Mixed", {id, other}, PlayTarget::lastMenu()},
                       Playlist{UUID::random(), "Empty", {}, PlayTarget::lastMenu()},
                       Playlist{UUID::random(), "Once", {id}, PlayTarget::lastMenu()}};
    });
    expectUndoRestores([&] {
        model->media().deleteMedia(id);
        EXPECT_EQ(model->status(),
                  "Removed Film. 2 buttons that played it are now plain words. Twice, Once are now empty.");
        // An emptied playlist stays in the project, so the count is still four and the positions
        // below hold.
        ASSERT_EQ(project().playlists.size(), 4u);
        EXPECT_TRUE(project().playlists[0].items.empty());
        EXPECT_EQ(project().playlists[1].items, std::vector<UUID>{other});
        EXPECT_EQ(project().menus[0].elements.size(), 2u);
    });
    model->edit("Test Edit", [&](Project& p) {
        p.playlists = {Playlist{UUID::random(), "Solo", {other}, PlayTarget::lastMenu()}};
    });
    model->media().deleteMedia(other);
    // One playlist takes "is" where two took "are".
    EXPECT_EQ(model->status(), "Removed Other. Solo is now empty.");
}

TEST_F(DeleteMediaTest, TargetsAreRepairedAndTheSelectionCleared) {
    model->edit("Test Edit", [&](Project& p) {
        p.media = {film("Film", 60), film("Other", 60)};
        p.menus = {plainMenu("Main")};
    });
    const UUID id = project().media[0].id;
    model->edit("Test Edit", [&](Project& p) {
        // Each kind of target is pointed at the film, some at the item and some at a chapter,
        // because the repair depends on where the target is kept: first play goes to the first
        // menu, end actions to the last menu and a time-out to play all.
        p.firstPlay = PlayTarget::chapter(id, 2);
        p.media[1].endAction = PlayTarget::media(id);
        p.menus[0].timeout = 10;
        p.menus[0].timeoutTarget = PlayTarget::media(id);
        p.playlists = {Playlist{UUID::random(), "List", {}, PlayTarget::chapter(id, 1)}};
    });
    // The selection is on a menu that survives, yet it must be cleared too.
    model->setSelection(Selection::menu(project().menus[0].id));
    expectUndoRestores([&] {
        model->media().deleteMedia(id);
        EXPECT_EQ(project().firstPlay, PlayTarget::firstMenu());
        // This is the other film: it was media[1] when its end action was set, and it moved to the
        // front when the first was removed.
        EXPECT_EQ(project().media[0].endAction, PlayTarget::lastMenu());
        EXPECT_EQ(project().menus[0].timeoutTarget, PlayTarget::playAll());
        EXPECT_EQ(project().playlists[0].endAction, PlayTarget::lastMenu());
        EXPECT_EQ(model->selection(), Selection::none());
    });
}

TEST_F(DeleteMediaTest, ChapterMenusAreMadeAgainForTheRest) {
    model->edit("Test Edit", [&](Project& p) { p.media = {chapteredFilm("A", 12), chapteredFilm("B", 12)}; });
    ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::none));
    const UUID main = project().menus.front().id;
    const UUID a = project().media[0].id;
    const UUID b = project().media[1].id;
    model->menus().setChapterMenus(main, {a, b});
    // Makes sure that both films have chapter menus to begin with, or the checks after the
    // deletion could pass without proving anything.
    ASSERT_EQ(model->menus().chapterMenuMedia(main), (std::vector<UUID>{a, b}));
    expectUndoRestores([&] {
        model->media().deleteMedia(a);
        EXPECT_EQ(model->menus().chapterMenuMedia(main), std::vector<UUID>{b});
        // No menu may still name the deleted film as the source of its chapters, wherever it
        // stands in the list.
        for (const DiscMenu& menu : project().menus) EXPECT_NE(menu.chaptersOf, a);
        EXPECT_EQ(model->status(), "Removed A.");
    });
}

TEST_F(DeleteMediaTest, UnknownItemOrNoProject) {
    const size_t steps = AppModelDetail::history(*model).size();
    // A marker text: if it is still there afterwards, deleteMedia said nothing about an id that it
    // could not find.
    model->setStatus("before");
    model->media().deleteMedia(UUID::random());
    EXPECT_EQ(model->status(), "before");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
}

} // namespace
} // namespace tamber::test
