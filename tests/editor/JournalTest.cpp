// The undo journal: steps only for real changes, merged keyed changes on the test's clock, the
// cap of 200, one step for several edits, and the selection repaired after undo and redo.
#include "editor/AppModelTestSupport.h"

namespace tamber::test {
namespace {

class JournalTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        create("Journal");
    }
    // One keystroke from one control (a single call site).
    void type(const std::string& key, const std::string& text) {
        model->change(key, [&](Project& p) { p.name = text; });
    }
};

TEST_F(JournalTest, KeyedChangesMergeOnTheClock) {
    DiscMenu menu;
    model->edit([&](Project& p) { p.menus = {menu}; });
    struct Case {
        std::string title;
        double gap;             // seconds between the two keystrokes
        std::string secondKey;  // the key of the second keystroke
        bool otherSelection;    // the selection changes in between
        size_t steps;
    };
    const Case cases[] = {
        {"1.9 s apart", 1.9, "name", false, 1},
        {"2.0 s apart", 2.0, "name", false, 2},
        {"another key", 0.5, "label", false, 2},
        {"another selection", 0.5, "name", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit([](Project& p) { p.name = "start"; });
        model->setSelection(Selection::none());
        const size_t before = model->history().size();
        type("name", "a");
        clock.advance(c.gap);
        if (c.otherSelection) model->setSelection(Selection::menu(menu.id));
        type(c.secondKey, "ab");
        EXPECT_EQ(model->history().size() - before, c.steps);
        model->undo();
        if (c.steps == 1) EXPECT_EQ(model->openProject()->name, "start");
        else EXPECT_EQ(model->openProject()->name, "a");
    }
}

TEST_F(JournalTest, TypingWithShortPausesIsOneStep) {
    model->edit([](Project& p) { p.name = "start"; });
    const size_t before = model->history().size();
    std::string text;
    for (char c : std::string("hello")) {
        text += c;
        type("name", text);
        clock.advance(1.5);  // more than 2 s in all, less than 2 s between keys
    }
    EXPECT_EQ(model->history().size(), before + 1);
    model->undo();
    EXPECT_EQ(model->openProject()->name, "start");
}

TEST_F(JournalTest, TwoCallSitesNeverShareAGroup) {
    model->change("k", [](Project& p) { p.name = "one"; });
    model->change("k", [](Project& p) { p.name = "two"; });
    EXPECT_EQ(model->history().size(), 2u);
}

TEST_F(JournalTest, UnchangedBodiesRecordNothing) {
    type("name", "a");
    const auto history = model->history().size();
    // A keyed change that changes nothing leaves the group running.
    clock.advance(1.0);
    model->change("name", [](Project&) {});
    clock.advance(0.9);
    type("name", "ab");
    EXPECT_EQ(model->history().size(), history);
    // An edit that changes nothing ends the group and keeps the redo list.
    model->undo();
    const auto future = model->future().size();
    model->edit([](Project&) {});
    EXPECT_EQ(model->future().size(), future);
    type("name", "x");
    clock.advance(0.1);
    model->edit([](Project&) {});
    type("name", "xy");
    EXPECT_EQ(model->history().size(), history + 1);
}

TEST_F(JournalTest, TwoHundredSnapshotsAtMost) {
    const std::string first = model->openProject()->name;
    for (int i = 0; i < 201; ++i) model->edit([i](Project& p) { p.name = "v" + std::to_string(i); });
    EXPECT_EQ(model->history().size(), 200u);
    while (!model->history().empty()) model->undo();
    EXPECT_EQ(model->openProject()->name, "v0");
    EXPECT_NE(model->openProject()->name, first);
    EXPECT_EQ(model->future().size(), 200u);
}

TEST_F(JournalTest, AsOneStepLeavesOneStep) {
    model->edit([](Project& p) { p.name = "before"; });
    const size_t history = model->history().size();
    model->asOneStep([&] {
        model->edit([](Project& p) { p.name = "one"; });
        model->edit([](Project& p) { p.twoPass = !p.twoPass; });
        model->edit([](Project& p) { p.autosave = !p.autosave; });
    });
    EXPECT_EQ(model->history().size(), history + 1);
    model->undo();
    EXPECT_EQ(model->openProject()->name, "before");
    EXPECT_EQ(model->openProject()->twoPass, true);

    // Edits that cancel out add no step and leave the steps made inside.
    const size_t now = model->history().size();
    model->asOneStep([&] {
        model->edit([](Project& p) { p.twoPass = !p.twoPass; });
        model->edit([](Project& p) { p.twoPass = !p.twoPass; });
    });
    EXPECT_EQ(model->history().size(), now + 2);
}

TEST_F(JournalTest, ADragThatMovedNothingIsSkipped) {
    model->edit([](Project& p) { p.name = "edited"; });
    model->beginContinuousEdit();
    model->undo();
    EXPECT_EQ(model->openProject()->name, "Journal");
}

TEST_F(JournalTest, ANewEditEmptiesRedo) {
    model->edit([](Project& p) { p.name = "a"; });
    model->undo();
    EXPECT_EQ(model->future().size(), 1u);
    model->edit([](Project& p) { p.name = "b"; });
    EXPECT_TRUE(model->future().empty());
    model->redo();
    EXPECT_EQ(model->openProject()->name, "b");
}

TEST_F(JournalTest, UndoAndRedoRepairTheSelection) {
    MediaItem item;
    model->edit([&](Project& p) { p.media = {item}; });
    model->setSelection(Selection::media(item.id));
    model->edit([](Project& p) { p.media = {}; });
    model->setSelection(Selection::none());
    model->undo();
    EXPECT_EQ(model->openProject()->media.size(), 1u);
    model->setSelection(Selection::media(item.id));
    model->redo();
    EXPECT_TRUE(model->openProject()->media.empty());
    EXPECT_EQ(model->selection(), Selection::none());

    // Elements: two of three undone keep the third; all undone leave the menu.
    DiscMenu menu;
    MenuElement a, b, c;
    menu.elements = {a};
    model->edit([&](Project& p) { p.menus = {menu}; });
    model->edit([&](Project& p) { p.menus[0].elements = {a, b, c}; });
    model->setSelection(Selection::of(menu.id, {c.id, b.id, a.id}));
    model->undo();
    EXPECT_EQ(model->selection(), Selection::of(menu.id, {a.id}));
    model->edit([&](Project& p) { p.menus[0].elements = {b}; });
    model->setSelection(Selection::of(menu.id, {b.id}));
    model->undo();
    EXPECT_EQ(model->selection(), Selection::menu(menu.id));
}

TEST_F(JournalTest, OpeningAnotherProjectEmptiesTheJournal) {
    model->edit([](Project& p) { p.name = "a"; });
    model->saveNow();
    create("Other");
    EXPECT_TRUE(model->history().empty());
    EXPECT_TRUE(model->future().empty());
}

TEST_F(JournalTest, IndexesAndSelectionQueries) {
    DiscMenu one, two;
    two.id = one.id;
    model->edit([&](Project& p) { p.menus = {DiscMenu{}, one, two}; });
    EXPECT_EQ(model->menuIndex(one.id), 1);
    EXPECT_FALSE(model->menuIndex(UUID::random()));
    model->setSelection(Selection::of(one.id, {}));
    EXPECT_EQ(model->selectedMenuID(), one.id);
    EXPECT_FALSE(model->selectedMediaID());
    model->setSelection(Selection::menu(one.id));
    EXPECT_EQ(model->selectedMenuID(), one.id);
    model->saveNow();
    ASSERT_TRUE(model->close());
    EXPECT_FALSE(model->menuIndex(one.id));
}

} // namespace
} // namespace tamber::test
