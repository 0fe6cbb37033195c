#include "ui/shell/WindowFit.h"

#include "editor/StoredSettings.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/shell/WindowFitLogic.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tamber {
namespace {

class WindowFitTest : public uitest::EditorTest {
protected:
    // The main window shown at the small size it first maps at, then given the editor's frame.
    void showSmallThenEditor(QWidget& main) {
        main.setObjectName("mainWindow");
        main.resize(296, 388);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        ui::WindowFit::editor();
    }
};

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
    showSmallThenEditor(main);
    if (HasFatalFailure()) return;
    const QPoint put = main.frameGeometry().topLeft();
    main.move(652, 306);  // as the window manager's own placement would
    EXPECT_EQ(main.frameGeometry().topLeft(), put);
    main.move(652, 306);
    main.move(652, 306);
    EXPECT_EQ(main.frameGeometry().topLeft(), put);
    main.move(40, 30);  // a fourth move is not undone
    EXPECT_EQ(main.frameGeometry().topLeft(), QPoint(40, 30));
}

// While the map is under way the window manager can report the small size the window was first
// shown at, then place it by that size: that is no resize of the user's, and the move is undone.
TEST_F(WindowFitTest, TheSizeFromBeforeReportedDuringTheMapLeavesTheMoveUndone) {
    QWidget main;
    showSmallThenEditor(main);
    if (HasFatalFailure()) return;
    const QPoint put = main.frameGeometry().topLeft();
    const QSize editorSize = main.size();
    main.resize(296, 388);  // the window manager's late word on the size it mapped
    main.move(652, 306);    // and its placement by that size
    EXPECT_EQ(main.frameGeometry().topLeft(), put);
    main.resize(editorSize);
}

// A window manager moves a window the user has just grown past the screen's edge back onto the
// screen: that move is the user's doing and stays, however soon after placing it comes.
TEST_F(WindowFitTest, AMoveAfterTheUserResizedTheWindowStays) {
    QWidget main;
    showSmallThenEditor(main);
    if (HasFatalFailure()) return;
    main.resize(1800, 1000);  // the user's resize
    main.move(0, 0);          // the window manager's answer to it
    EXPECT_EQ(main.frameGeometry().topLeft(), QPoint(0, 0));
}

} // namespace
} // namespace tamber
