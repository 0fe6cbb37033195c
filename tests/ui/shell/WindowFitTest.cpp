#include "ui/shell/WindowFit.h"

#include "editor/StoredSettings.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/shell/WindowFitLogic.h"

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

} // namespace
} // namespace tamber
