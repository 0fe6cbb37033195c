/*
 * Checks the rules behind the menus: which commands are enabled in a given state, their shortcuts
 * and texts, and what Select All picks. The tests work on plain values, so a State or a Project
 * goes in and rows or a Selection come out, with no window involved. The Select All tests load the
 * Demo sample from the source tree and depend on the names and order of the elements in its first
 * menu.
 */
#include "ui/shell/ActionsLogic.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace ActionsLogic;

// Keeps the order of rows(), so the expected lists must follow the table's order and not the order
// in which a reader might name the items.
std::vector<std::string_view> enabledTexts(const State& state) {
    std::vector<std::string_view> texts;
    for (const Row& r : rows())
        if (enabled(r.command, state)) texts.push_back(r.text);
    return texts;
}

TEST(ActionsLogic, WithoutAProjectOnlyThePasteboardAndQuitAct) {
    EXPECT_EQ(enabledTexts({}), (std::vector<std::string_view>{"Quit", "Copy", "Paste", "Select All"}));
}

// Each case names only the fields it sets, and the others keep their defaults. After the first,
// each adds one fact to hasProject, so a changed list points to that fact.
TEST(ActionsLogic, EnabledRules) {
    struct Case {
        State state;
        std::vector<std::string_view> edit; // the Edit menu's enabled items
    };
    const Case cases[] = {
        {{.hasProject = true}, {"Copy", "Paste", "Select All"}},
        {{.hasProject = true, .canUndo = true}, {"Undo", "Copy", "Paste", "Select All"}},
        {{.hasProject = true, .canRedo = true}, {"Redo", "Copy", "Paste", "Select All"}},
        {{.hasProject = true, .textEditing = true}, {"Cut", "Copy", "Paste", "Select All"}},
        // Cut takes selected elements wherever Copy does.
        {{.hasProject = true, .selectedElements = 2}, {"Cut", "Copy", "Paste", "Duplicate", "Select All"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> edit;
        for (const Row& r : rows())
            if (r.menu == Menu::edit && enabled(r.command, c.state)) edit.push_back(r.text);
        EXPECT_EQ(edit, c.edit);
        // All the cases have a project, and that alone must enable the whole Disc menu, whatever
        // else is set.
        for (const Row& r : rows())
            if (r.menu == Menu::disc) EXPECT_TRUE(enabled(r.command, c.state)) << r.text;
    }
}

TEST(ActionsLogic, LinuxShortcuts) {
    EXPECT_EQ(row(Command::previewDisc).shortcut, "Ctrl+Alt+P");
    EXPECT_EQ(row(Command::closeProject).shortcut, "Ctrl+Shift+W");
    EXPECT_EQ(row(Command::projectSettings).shortcut, "Ctrl+Shift+,");
    EXPECT_EQ(row(Command::redo).shortcut, "Ctrl+Shift+Z");
    EXPECT_EQ(row(Command::quit).shortcut, "Ctrl+Q");
    EXPECT_EQ(row(Command::checkProject).shortcut, "");
}

// An empty step name must give the bare verb, with no space left at the end.
TEST(ActionsLogic, UndoCarriesTheStepName) {
    EXPECT_EQ(undoText("Undo", "Delete Menu"), "Undo Delete Menu");
    EXPECT_EQ(undoText("Redo", ""), "Redo");
}

TEST(ActionsLogic, SelectAllSkipsTheUnlockedFirstElementAndHiddenOnes) {
    Project demo = Project::load(test::readFile(test::sourceDir() / "samples/Demo/Demo.tamber"));
    const DiscMenu& main = demo.menus.front();
    // Lists names in the order of the selection, since the outer loop runs over its ids. An id
    // that is not in the menu adds nothing. It reads the menu by reference, so the edits made
    // further down are seen too.
    auto names = [&](const Selection& selection) {
        std::vector<std::string> found;
        for (const UUID& id : selection.elements)
            for (const MenuElement& e : main.elements)
                if (e.id == id) found.push_back(e.name);
        return found;
    };
    const auto all = selectAll(demo, Selection::menu(main.id));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->kind, Selection::Kind::elements);
    EXPECT_EQ(names(*all), (std::vector<std::string>{"Intro preview", "Walk preview", "Bar", "By the River"}));

    // The same menu that names() reads. Unlocking element 0 brings the title in, while hiding
    // element 3 and locking element 4 take the bar and the caption out, so elements 0, 1 and 2
    // remain.
    DiscMenu& edited = demo.menus.front();
    edited.elements[0].locked = false; // the title, unlocked on purpose
    edited.elements[3].hidden = true;  // the bar
    edited.elements[4].locked = true;  // the caption
    EXPECT_EQ(names(*selectAll(demo, Selection::of(main.id, {}))),
              (std::vector<std::string>{"Title", "Intro preview", "Walk preview"}));

    // With no menu selected, or an id the project lacks, there is no selection at all. That
    // differs from an empty one, which the next test covers.
    EXPECT_EQ(selectAll(demo, Selection::none()), std::nullopt);
    EXPECT_EQ(selectAll(demo, Selection::menu(UUID())), std::nullopt);
}

TEST(ActionsLogic, SelectAllOfAMenuWithOnlyItsTitleLeavesAnEmptyElementsSelection) {
    Project demo = Project::load(test::readFile(test::sourceDir() / "samples/Demo/Demo.tamber"));
    DiscMenu& main = demo.menus.front();
    // Keeps just element 0, the title, which Select All leaves out. The result still has a value
    // of kind elements, so callers must be ready for an empty list.
    main.elements.resize(1);
    const auto all = selectAll(demo, Selection::menu(main.id));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->kind, Selection::Kind::elements);
    EXPECT_TRUE(all->elements.empty());
}

} // namespace
} // namespace tamber
