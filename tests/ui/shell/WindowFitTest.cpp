#include "ui/shell/WindowFit.h"

#include "editor/StoredSettings.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/shell/WindowFitLogic.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tamber {
namespace {

class WindowFitTest : public uitest::EditorTest {};

// A project named on the command line can open before the start screen has laid itself out
// once: the window is still at the small size it was shown at, and the editor must still get its
// own frame rather than growing from wherever the window manager put the small one.
TEST_F(WindowFitTest, AnEditorOpenedBeforeTheStartScreenWasLaidOutGetsItsOwnFrame) {
    QWidget main;
    main.setObjectName("mainWindow");
    main.resize(296, 388);
    main.show();
    ui::WindowFit::editor();
    EXPECT_EQ(main.size(), WindowFitLogic::editorDefault);
    EXPECT_FALSE(ui::WindowFit::showingStartup());
    // The frame kept at quit is the editor's, not the small one it was first shown at.
    ui::WindowFit::storeAtQuit();
    const auto kept = WindowFitLogic::parseFrame(
        StoredSettings::open().value(StoredSettings::Key::editorFrame).toString());
    ASSERT_TRUE(kept);
    EXPECT_GE(kept->width(), WindowFitLogic::editorDefault.width());
}

// A window manager that places the mapped window by the small size it was first shown at moves
// it off where it was put: it goes back, but not for ever, so a window the user insists on
// moving stays where they put it.
TEST_F(WindowFitTest, AMoveByTheWindowManagerRightAfterPlacingIsUndone) {
    QWidget main;
    main.setObjectName("mainWindow");
    main.resize(296, 388);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ui::WindowFit::editor();
    const QPoint put = main.frameGeometry().topLeft();
    main.move(652, 306);  // as the window manager's own placement would
    EXPECT_EQ(main.frameGeometry().topLeft(), put);
    main.move(652, 306);
    main.move(652, 306);
    EXPECT_EQ(main.frameGeometry().topLeft(), put);
    main.move(40, 30);  // a fourth move is not undone
    EXPECT_EQ(main.frameGeometry().topLeft(), QPoint(40, 30));
}

} // namespace
} // namespace tamber
