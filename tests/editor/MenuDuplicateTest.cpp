// Duplicating a menu: the copy stands on its own, with every link inside it pointing at its own
// elements and buttons, appended at the end and selected as one undo step.
#include "editor/MenuCommands.h"
#include "editor/MenuDuplicate.h"
#include "editor/MenuEditTestSupport.h"

#include <unordered_set>

namespace tamber::test {
namespace {

// Builds a menu with links of several kinds, some of them leading nowhere, and checks what
// duplicating makes of them. The first test calls duplicatedMenu on the value alone and compares
// ids one by one. The second goes through the model, where undo, selection and the saved file come
// into play. Both rely on the same rule: a link to a part of the menu moves to the copied part,
// and a link to a missing part is dropped.
DiscMenu linkedMenu(const std::string& name) {
    DiscMenu menu;
    menu.name = name;
    std::vector<MenuElement> elements(3);
    for (size_t i = 0; i < elements.size(); ++i) elements[i].name = "E" + std::to_string(i);
    std::vector<MenuButton> buttons(3);
    buttons[0].name = "Play";
    buttons[0].elementIDs = {elements[0].id, UUID::random()};  // the second names no element
    buttons[1].name = "Scenes";
    buttons[1].elementIDs = {elements[1].id};
    buttons[2].name = "Extras";
    // Shares an element with Scenes and lists its elements against their order in the menu, so the
    // copy must keep both the sharing and the order.
    buttons[2].elementIDs = {elements[2].id, elements[1].id};
    buttons[0].down = buttons[1].id;
    buttons[0].up = UUID::random();  // names no button
    buttons[1].up = buttons[0].id;
    buttons[1].right = buttons[2].id;
    buttons[2].left = buttons[1].id;
    menu.elements = elements;
    menu.buttons = buttons;
    menu.defaultButton = buttons[1].id;
    // The two chapter links are treated differently by the copy: chaptersOf is kept and
    // chaptersFrom is cleared.
    menu.chaptersOf = UUID::random();
    menu.chaptersFrom = UUID::random();
    return menu;
}

TEST(MenuDuplicateRuleTest, LinksPointAtTheCopysOwnParts) {
    const DiscMenu source = linkedMenu("Scenes");
    const DiscMenu copy = duplicatedMenu(source);
    EXPECT_EQ(copy.name, "Scenes copy");
    EXPECT_NE(copy.id, source.id);
    EXPECT_FALSE(copy.chaptersFrom.has_value());
    EXPECT_EQ(copy.chaptersOf, source.chaptersOf);
    ASSERT_EQ(copy.elements.size(), 3u);
    ASSERT_EQ(copy.buttons.size(), 3u);
    // Elements and buttons go into one set, so a new id may not repeat any old id of either kind.
    std::unordered_set<UUID> old;
    for (const auto& e : source.elements) old.insert(e.id);
    for (const auto& b : source.buttons) old.insert(b.id);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(old.contains(copy.elements[i].id));
        EXPECT_FALSE(old.contains(copy.buttons[i].id));
        EXPECT_EQ(copy.elements[i].name, source.elements[i].name);
        EXPECT_EQ(copy.buttons[i].name, source.buttons[i].name);
    }
    const auto& e = copy.elements;
    const auto& b = copy.buttons;
    // The source lists two ids here; the one that names no element is gone from the copy.
    EXPECT_EQ(b[0].elementIDs, std::vector<UUID>{e[0].id});
    EXPECT_EQ(b[2].elementIDs, (std::vector<UUID>{e[2].id, e[1].id}));
    EXPECT_EQ(b[0].down, b[1].id);
    EXPECT_FALSE(b[0].up.has_value());
    EXPECT_EQ(b[1].up, b[0].id);
    EXPECT_EQ(b[1].right, b[2].id);
    EXPECT_EQ(b[2].left, b[1].id);
    EXPECT_EQ(copy.defaultButton, b[1].id);

    // A default button that names no button must come out empty, not as the old id.
    DiscMenu stray = source;
    stray.defaultButton = UUID::random();
    EXPECT_FALSE(duplicatedMenu(stray).defaultButton.has_value());
}

using MenuDuplicateTest = MenuEditTest;

TEST_F(MenuDuplicateTest, CopyIsAppendedSelectedAndSavedWithItsOwnLinks) {
    model->edit("Test Edit", [&](Project& p) { p.menus = {linkedMenu("Main Menu"), linkedMenu("Scenes")}; });
    // Held by value, since the changes below alter the list it is read from.
    const UUID main = project().menus.front().id;
    expectUndoRestores([&] {
        model->menus().duplicateMenu(main);
        // A failed assertion in here leaves just the lambda; expectUndoRestores still goes on to
        // undo and compare the files.
        ASSERT_EQ(project().menus.size(), 3u);
        // The source is the first menu of two, so finding the copy at the back shows that it is
        // not inserted behind its source.
        EXPECT_EQ(project().menus.back().name, "Main Menu copy");
        EXPECT_EQ(model->selection(), Selection::menu(project().menus.back().id));
        EXPECT_EQ(model->undoName(), "Duplicate Menu");
    });
    EXPECT_EQ(project().menus.size(), 2u);

    model->menus().duplicateMenu(main);
    // Copies the copy, whose links have already been moved once, so the file checked below holds
    // the result of two rounds.
    model->menus().duplicateMenu(project().menus.back().id);
    EXPECT_EQ(project().menus.back().name, "Main Menu copy copy");
    model->saveNow();
    // The checks above have run by this point; without jq just the look into the saved file is
    // left out.
    if (!haveTool("jq")) GTEST_SKIP() << "jq is not installed";
    // Every route and default button of the last menu names one of its own buttons, every
    // element id one of its own elements, and it is no chapter menu of another.
    const auto checked = run({"jq", "-r",
                              ".menus[-1] as $m | ([$m.buttons[].id]) as $b | ([$m.elements[].id]) as $e | "
                              "[($m.buttons[] | .up, .down, .left, .right), $m.defaultButton] | map(select(. != null)) "
                              "| (all(. as $x | $b | index($x) != null)) and "
                              "([$m.buttons[].elementIDs[]] | all(. as $x | $e | index($x) != null)) and "
                              "($m.chaptersFrom == null)",
                              model->projectFile()->string()});
    ASSERT_EQ(checked.status, 0) << checked.err;
    // jq ends with status 0 even when the expression is false, so this comparison is the one that
    // decides.
    EXPECT_EQ(checked.out, "true\n");
}

} // namespace
} // namespace tamber::test
