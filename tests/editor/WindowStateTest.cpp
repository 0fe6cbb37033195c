// The window state beside the editor: each change is announced once, and the editor writes the
// application's own state when it is given one (the countdown stops for good when a project
// closes, and the start screen then offers the project just closed).
#include "editor/WindowState.h"

#include "AppModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tamber::test {
namespace {

// Runs one table over the setters. The value in a row must differ from what a new state holds, or
// the first call would be no change and the count would stay at 0.
TEST(WindowState, AnnouncesEachChangeOnceAndNoRepeat) {
    using Changed = void (WindowState::*)();
    struct Case {
        const char* name;
        std::function<void(WindowState&)> set;
        Changed signal;
    };
    const Case cases[] = {
        {"startupLast", [](WindowState& w) { w.setStartupLast("/projects/A.tamber"); }, &WindowState::startupLastChanged},
        {"launchCountdown", [](WindowState& w) { w.setLaunchCountdown(false); }, &WindowState::launchCountdownChanged},
        {"infoArea", [](WindowState& w) { w.setInfoArea(InfoArea::timeline); }, &WindowState::infoAreaChanged},
        {"showBuild", [](WindowState& w) { w.setShowBuild(true); }, &WindowState::showBuildChanged},
        {"showNewMenu", [](WindowState& w) { w.setShowNewMenu(true); }, &WindowState::showNewMenuChanged},
        {"showSlideshowImport", [](WindowState& w) { w.setShowSlideshowImport(true); },
         &WindowState::showSlideshowImportChanged},
        {"showChangeType", [](WindowState& w) { w.setShowChangeType(true); }, &WindowState::showChangeTypeChanged},
        {"showConnections", [](WindowState& w) { w.setShowConnections(true); }, &WindowState::showConnectionsChanged},
        {"importing", [](WindowState& w) { w.setImporting(3); }, &WindowState::importingChanged},
        {"pendingSlides", [](WindowState& w) { w.setPendingSlides({"/pictures/1.png"}); },
         &WindowState::pendingSlidesChanged},
        {"duplicating", [](WindowState& w) { w.setDuplicating(0.5); }, &WindowState::duplicatingChanged},
    };
    // A new state for each row keeps one setter's signal from being counted for another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowState state;
        int changes = 0;
        QObject::connect(&state, c.signal, [&] { ++changes; });
        c.set(state);
        // The same value a second time must stay silent, so the count is 1 and not 2.
        c.set(state);
        EXPECT_EQ(changes, 1);
    }
    // Preview requests work the other way round: the value is a running count, so two calls give 2
    // and two signals, with no repeat to suppress.
    WindowState state;
    int asked = 0;
    QObject::connect(&state, &WindowState::previewRequestChanged, [&] { ++asked; });
    state.requestPreview();
    state.requestPreview();
    EXPECT_EQ(state.previewRequest(), 2);
    EXPECT_EQ(asked, 2) << "every request to preview is one, even the same twice";
}

class ApplicationsWindowState : public EditorTest {};

TEST_F(ApplicationsWindowState, IsTheOneTheEditorWrites) {
    WindowState state;
    // The editor gets a pointer to the state, so the state is declared first and outlives it.
    AppModel editor(AppModel::Setup{.prompter = &prompter, .recoveryFolder = recovery(), .window = &state});
    EXPECT_EQ(&editor.window(), &state);
    EXPECT_NE(&model->window(), &state) << "an editor given none has one of its own";

    editor.create("Holiday", DiscFormat::dvd, TVStandard::pal, false, dir.path());
    const auto file = editor.projectFile();
    ASSERT_TRUE(file);
    // Creating a project leaves the countdown on. That makes the close below the step that turns
    // it off.
    EXPECT_TRUE(state.launchCountdown());
    ASSERT_TRUE(editor.close());
    EXPECT_FALSE(state.launchCountdown());
    // The file was read while the project was still open, and is compared here after closing.
    EXPECT_EQ(state.startupLast(), file);
    EXPECT_TRUE(model->window().launchCountdown()) << "the other editor's state is untouched";
}

} // namespace
} // namespace tamber::test
