/*
 * Tests the picker button against a live editor model: the text it shows for its target, the
 * choice it hands to its callback, and its hiding while no project is open. The menu's actions are
 * triggered directly, without opening a popup.
 */
#include "ui/widgets/TargetPicker.h"

#include "ui/bench/Controls.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/theme/NavyMenu.h"

#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace tamber {
namespace {

class TargetPickerTest : public uitest::EditorTest {};

TEST_F(TargetPickerTest, ItNamesItsTargetAndHandsOnTheChoice) {
    std::vector<PlayTarget> chosen;
    ui::TargetPicker picker(*model, {"First Play", {false, true, false, {}}, false},
                            [&](const PlayTarget& t) { chosen.push_back(t); });
    create("Picker");
    // A random id matches no menu in the project, so the button has to say the target is missing.
    picker.setValue(PlayTarget::menu(UUID::random()));
    auto* button = uitest::control<QPushButton>(&picker, "First Play: Menu: (missing)", QAccessible::ButtonMenu);
    EXPECT_EQ(button->text(), "Menu: (missing)");
    picker.setValue(PlayTarget::stop());
    // Filled by hand, as the menu is never opened here and its actions are needed below.
    picker.fillMenu();
    QList<QAction*> actions = button->menu()->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Play All");
    EXPECT_EQ(actions[1]->text(), "Stop");
    actions[1]->trigger();  // the current target again: handed on all the same
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], PlayTarget::stop());
}

TEST_F(TargetPickerTest, WithoutAProjectItTakesNoSpace) {
    QWidget inspector;
    auto* picker = new ui::TargetPicker(*model, {"Then", {false, true, false, {}}, false}, {}, &inspector);
    inspector.show();
    // The inspector is already shown, so the picker must be hidden by its own doing; creating a
    // project alone brings it back.
    EXPECT_FALSE(picker->isVisible());
    create("Later");
    EXPECT_TRUE(picker->isVisible());
}

} // namespace
} // namespace tamber
