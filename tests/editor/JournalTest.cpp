// The undo journal: steps only for real changes, merged keyed changes on the test's clock, the
// cap of 200, one step for several edits, and the selection repaired after undo and redo.
#include "editor/AppModelTestSupport.h"
#include "editor/AppModelDetail.h"

namespace tamber::test {
namespace {

// Edits a project through the model's calls and reads the undo and redo lists directly through
// AppModelDetail. A plain edit makes a step of its own when it changes something. A keyed change
// can join the step before it, depending on the call site, the key, the selection and the time
// since the last keystroke. The tests set that time with clock.advance, so they never have to
// sleep. SetUp leaves a new project named Journal with an empty history, which is why some tests
// can compare with absolute counts while others count from a size taken beforehand.
class JournalTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        create("Journal");
    }
    // One keystroke from one control (a single call site).
    void type(const std::string& key, const std::string& text) {
        // The place of the call is part of what decides merging, so keystrokes that should merge
        // must all pass through this line. Writing the call out in a test would start a separate
        // group even with the same key.
        model->change("Test Change", key, [&](Project& p) { p.name = text; });
    }
};

TEST_F(JournalTest, KeyedChangesMergeOnTheClock) {
    DiscMenu menu;
    // The menu has to be in the project, because one case selects it between the two keystrokes.
    model->edit("Test Edit", [&](Project& p) { p.menus = {menu}; });
    struct Case {
        std::string title;
        double gap;             // seconds between the two keystrokes
        std::string secondKey;  // the key of the second keystroke
        bool otherSelection;    // the selection changes in between
        size_t steps;
    };
    // The window is open at its end: 1.9 s still merges and exactly 2.0 s does not. The last two
    // cases stay well inside it at 0.5 s, so the key or the selection alone must split the steps.
    const Case cases[] = {
        {"1.9 s apart", 1.9, "name", false, 1},
        {"2.0 s apart", 2.0, "name", false, 2},
        {"another key", 0.5, "label", false, 2},
        {"another selection", 0.5, "name", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Ends the group left by the case before, even when the name is already "start" and no
        // step is added. The size is therefore taken after this line.
        model->edit("Test Edit", [](Project& p) { p.name = "start"; });
        model->setSelection(Selection::none());
        const size_t before = AppModelDetail::history(*model).size();
        type("name", "a");
        clock.advance(c.gap);
        if (c.otherSelection) model->setSelection(Selection::menu(menu.id));
        type(c.secondKey, "ab");
        EXPECT_EQ(AppModelDetail::history(*model).size() - before, c.steps);
        model->undo();
        // With one merged step the undo goes back past both keystrokes to "start". With two it
        // takes back the second alone and leaves "a".
        if (c.steps == 1) EXPECT_EQ(model->openProject()->name, "start");
        else EXPECT_EQ(model->openProject()->name, "a");
    }
}

TEST_F(JournalTest, TypingWithShortPausesIsOneStep) {
    model->edit("Test Edit", [](Project& p) { p.name = "start"; });
    const size_t before = AppModelDetail::history(*model).size();
    std::string text;
    for (char c : std::string("hello")) {
        text += c;
        type("name", text);
        // The time is measured from the last keystroke and not from the first: the five keys span
        // 6 s, yet each follows the one before by 1.5 s.
        clock.advance(1.5);  // more than 2 s in all, less than 2 s between keys
    }
    EXPECT_EQ(AppModelDetail::history(*model).size(), before + 1);
    model->undo();
    EXPECT_EQ(model->openProject()->name, "start");
}

TEST_F(JournalTest, TwoCallSitesNeverShareAGroup) {
    // Key, selection and clock time are the same for both calls, so their place in the source is
    // all that tells them apart.
    model->change("Test Change", "k", [](Project& p) { p.name = "one"; });
    model->change("Test Change", "k", [](Project& p) { p.name = "two"; });
    EXPECT_EQ(AppModelDetail::history(*model).size(), 2u);
}

TEST_F(JournalTest, UnchangedBodiesRecordNothing) {
    type("name", "a");
    const auto history = AppModelDetail::history(*model).size();
    // A keyed change that changes nothing leaves the group running.
    clock.advance(1.0);
    // This is also another call site, which would split the group if its body changed anything.
    // The keystroke below comes 1.9 s after the first and still joins it.
    model->change("Test Change", "name", [](Project&) {});
    clock.advance(0.9);
    type("name", "ab");
    EXPECT_EQ(AppModelDetail::history(*model).size(), history);
    // An edit that changes nothing ends the group and keeps the redo list.
    model->undo();
    const auto future = AppModelDetail::future(*model).size();
    // The undo above has put a step on the redo list, which a real edit would have emptied.
    model->edit("Test Edit", [](Project&) {});
    EXPECT_EQ(AppModelDetail::future(*model).size(), future);
    type("name", "x");
    clock.advance(0.1);
    model->edit("Test Edit", [](Project&) {});
    type("name", "xy");
    // The undo left the history one below the noted size. "x" and "xy" are 0.1 s apart and would
    // merge into one step, but the empty edit between them splits them into two: 1 - 1 + 2 = 2.
    EXPECT_EQ(AppModelDetail::history(*model).size(), history + 1);
}

TEST_F(JournalTest, TwoHundredSnapshotsAtMost) {
    const std::string first = model->openProject()->name;
    // Each step keeps the state before its edit, so 201 edits produce Journal, v0 and so on up to
    // v199. The clock stands still here, and still plain edits do not merge.
    for (int i = 0; i < 201; ++i) model->edit("Test Edit", [i](Project& p) { p.name = "v" + std::to_string(i); });
    EXPECT_EQ(AppModelDetail::history(*model).size(), 200u);
    while (!AppModelDetail::history(*model).empty()) model->undo();
    // The oldest snapshot, Journal, was dropped to keep to the cap. The 200 undos therefore end at
    // v0, and the name from before the first edit is out of reach.
    EXPECT_EQ(model->openProject()->name, "v0");
    EXPECT_NE(model->openProject()->name, first);
    EXPECT_EQ(AppModelDetail::future(*model).size(), 200u);
}

TEST_F(JournalTest, AsOneStepLeavesOneStep) {
    model->edit("Test Edit", [](Project& p) { p.name = "before"; });
    const size_t history = AppModelDetail::history(*model).size();
    // The three inner edits touch different fields, so the single undo below must restore the
    // whole project and not just the last field changed.
    model->asOneStep("Test Step", [&] {
        model->edit("Test Edit", [](Project& p) { p.name = "one"; });
        model->edit("Test Edit", [](Project& p) { p.twoPass = !p.twoPass; });
        model->edit("Test Edit", [](Project& p) { p.autosave = !p.autosave; });
    });
    EXPECT_EQ(AppModelDetail::history(*model).size(), history + 1);
    model->undo();
    EXPECT_EQ(model->openProject()->name, "before");
    // A new project has twoPass on; the second inner edit had turned it off.
    EXPECT_EQ(model->openProject()->twoPass, true);

    // Edits that cancel out add no step and leave the steps made inside.
    const size_t now = AppModelDetail::history(*model).size();
    model->asOneStep("Test Step", [&] {
        model->edit("Test Edit", [](Project& p) { p.twoPass = !p.twoPass; });
        model->edit("Test Edit", [](Project& p) { p.twoPass = !p.twoPass; });
    });
    // The project is the same before and after the outer call, so there is nothing to join, and
    // the two inner edits stay as two separate steps.
    EXPECT_EQ(AppModelDetail::history(*model).size(), now + 2);
}

TEST_F(JournalTest, ADragThatMovedNothingIsSkipped) {
    model->edit("Test Edit", [](Project& p) { p.name = "edited"; });
    // Nothing moves after the drag begins, so one undo must reach past it to the rename. Stopping
    // at the drag would leave the name at "edited" and look to the user like an undo that did
    // nothing.
    model->beginContinuousEdit("Test Drag");
    model->undo();
    EXPECT_EQ(model->openProject()->name, "Journal");
}

TEST_F(JournalTest, AGestureThatWroteDirectlyEndsTheMergingRunWhenItEnds) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "not ended");
        model->edit("Test Edit", [](Project& p) { p.name = "start"; });
        const size_t before = AppModelDetail::history(*model).size();
        type("name", "typed");
        // A gesture that writes the project directly, without a step of its own.
        Project moved = *model->openProject();
        moved.twoPass = !moved.twoPass;
        // Replaces the project without adding a step, and does not by itself end the running
        // group.
        model->setProject(moved);
        if (ended) model->endMerging();
        clock.advance(0.5);
        type("name", "typed again");
        // Both keystrokes are 0.5 s apart with the same key. Without endMerging the second joins
        // the first, across the gesture; with it the second gets a step of its own, and the
        // gesture can be undone apart from the typing before it.
        EXPECT_EQ(AppModelDetail::history(*model).size(), before + (ended ? 2 : 1));
    }
}

TEST_F(JournalTest, ANewEditEmptiesRedo) {
    model->edit("Test Edit", [](Project& p) { p.name = "a"; });
    model->undo();
    EXPECT_EQ(AppModelDetail::future(*model).size(), 1u);
    model->edit("Test Edit", [](Project& p) { p.name = "b"; });
    EXPECT_TRUE(AppModelDetail::future(*model).empty());
    // With an empty redo list this must leave the project as it is.
    model->redo();
    EXPECT_EQ(model->openProject()->name, "b");
}

TEST_F(JournalTest, UndoAndRedoRepairTheSelection) {
    MediaItem item;
    model->edit("Test Edit", [&](Project& p) { p.media = {item}; });
    model->setSelection(Selection::media(item.id));
    model->edit("Test Edit", [](Project& p) { p.media = {}; });
    model->setSelection(Selection::none());
    model->undo();
    EXPECT_EQ(model->openProject()->media.size(), 1u);
    // Selects the item that the redo is about to remove, so that the selection would name
    // something no longer in the project.
    model->setSelection(Selection::media(item.id));
    model->redo();
    EXPECT_TRUE(model->openProject()->media.empty());
    EXPECT_EQ(model->selection(), Selection::none());

    // Elements: two of three undone keep the third; all undone leave the menu.
    DiscMenu menu;
    MenuElement a, b, c;
    menu.elements = {a};
    model->edit("Test Edit", [&](Project& p) { p.menus = {menu}; });
    model->edit("Test Edit", [&](Project& p) { p.menus[0].elements = {a, b, c}; });
    // The ids are given in another order than the menu's, so the repair has to go by id and not by
    // position.
    model->setSelection(Selection::of(menu.id, {c.id, b.id, a.id}));
    model->undo();
    EXPECT_EQ(model->selection(), Selection::of(menu.id, {a.id}));
    model->edit("Test Edit", [&](Project& p) { p.menus[0].elements = {b}; });
    model->setSelection(Selection::of(menu.id, {b.id}));
    // This brings back the menu holding a alone. No selected element is left, but the menu still
    // exists, so the selection falls back to it rather than to none.
    model->undo();
    EXPECT_EQ(model->selection(), Selection::menu(menu.id));
}

TEST_F(JournalTest, OpeningAnotherProjectEmptiesTheJournal) {
    // Puts a step in the journal first; without it the empty lists below would prove nothing.
    model->edit("Test Edit", [](Project& p) { p.name = "a"; });
    model->saveNow();
    create("Other");
    EXPECT_TRUE(AppModelDetail::history(*model).empty());
    EXPECT_TRUE(AppModelDetail::future(*model).empty());
}

TEST_F(JournalTest, IndexesAndSelectionQueries) {
    DiscMenu one, two;
    // Two menus with one id: the lookup must give the first of them, at index 1, and not the one
    // at 2.
    two.id = one.id;
    model->edit("Test Edit", [&](Project& p) { p.menus = {DiscMenu{}, one, two}; });
    EXPECT_EQ(model->menuIndex(one.id), 1);
    EXPECT_FALSE(model->menuIndex(UUID::random()));
    // A selection of no elements in a menu still counts as being in that menu.
    model->setSelection(Selection::of(one.id, {}));
    EXPECT_EQ(model->selectedMenuID(), one.id);
    EXPECT_FALSE(model->selectedMediaID());
    model->setSelection(Selection::menu(one.id));
    EXPECT_EQ(model->selectedMenuID(), one.id);
    model->saveNow();
    ASSERT_TRUE(model->close());
    // With no project open the lookup gives an empty result instead of failing.
    EXPECT_FALSE(model->menuIndex(one.id));
}

} // namespace
} // namespace tamber::test
