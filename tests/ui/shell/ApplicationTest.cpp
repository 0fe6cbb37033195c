/*
 * Runs a whole Application, with its main window, menu bar, model, preview and quit guard, against
 * a scripted prompter and a build that only sleeps. Commands go in as key clicks or through the
 * menu bar's run(), and the results are read from the model, its undo history, the widgets and the
 * alerts the prompter recorded. Questions are answered by button index from prompter.answers,
 * which has to be filled before the action that asks. Tests that start a build also end it and
 * wait for that, so that no build is left running when the fixture is torn down.
 */
#include "ui/shell/Application.h"

#include "editor/AppModelDetail.h"
#include "editor/BuildController.h"
#include "encode/BuildContext.h"
#include "pipeline/DiscKinds.h"
#include "platform/ChildProcess.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/lists/RowsView.h"
#include "ui/preview/PreviewLogic.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MenuBar.h"
#include "ui/shell/StartScreen.h"
#include "ui/shell/WidgetPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using ActionsLogic::Command;

// A build whose author runs `sleep 100` under the build's context and waits for it.
struct SleepingBuild {
    // Shared with the author function, which holds its own copy and so does not depend on this
    // struct's lifetime. Atomic because the test polls it while the build runs. It stays at -1
    // until the child has been launched.
    std::shared_ptr<std::atomic<pid_t>> pid = std::make_shared<std::atomic<pid_t>>(-1);

    // The author always ends by throwing, so it never makes a disc, and check and report can be
    // empty.
    BuildController::Steps steps() const {
        BuildController::Steps steps;
        DiscKind kind;
        kind.author = [pid = pid](BuildContext& ctx, std::int64_t) -> DiscKind::Made {
            auto child = std::make_shared<ChildProcess>("/bin/sleep", std::vector<std::string>{"100"});
            if (child->launch()) throw std::runtime_error("no sleep");
            // The context learns of the child before the pid is published. Once a test sees a pid
            // above 0, cancelling the build can therefore already reach the child. With the two
            // steps swapped, a quick cancel could miss it.
            ctx.started(child);
            *pid = child->pid();
            // Blocks for as long as the child lives, up to 100 seconds, which keeps the build
            // running until a test cancels it.
            child->waitForExit();
            ctx.finished(*child);
            throw std::runtime_error("stopped");
        };
        kind.check = [](const DiscKind::Made&, DiscCheck::Report&, const BuildContext&) {};
        kind.report = [](const fs::path&, DiscReport::Lines&) {};
        steps.kind = kind;
        return steps;
    }
};

class ApplicationTest : public uitest::EditorTest {
protected:
    // The builder comes before the application, which is given plain pointers to it and to the
    // prompter. The socket lies in the test's own directory, so the test does not meet an instance
    // using another path.
    void SetUp() override {
        EditorTest::SetUp();
        builder = std::make_unique<BuildController>(sleeping.steps());
        app = std::make_unique<ui::Application>(
            *qApp, ui::Application::Setup{.socketPath = QString::fromStdString((dir / "socket").string()),
                                          .builder = builder.get(),
                                          .prompter = &prompter});
        app->start({});
        uitest::showWindow(&app->mainWindow());
    }
    void TearDown() override {
        // The application goes first, while the builder and the prompter it points to still exist
        // and before the base fixture is torn down.
        app.reset();
        EditorTest::TearDown();
    }
    // Turns the event loop just once after opening. Tests that need the editor's view still have
    // to wait for mainView().
    fs::path openDemo() {
        const fs::path demo = uitest::demoProject(dir / "Projects");
        app->model().open(demo);
        QCoreApplication::processEvents();
        return demo;
    }
    // Signal 0 is not delivered and only asks whether the process exists. The check on pid
    // matters, because kill() reads 0 and -1 as groups of processes. An ended child still counts
    // as existing until it has been waited for.
    bool running(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

    SleepingBuild sleeping;
    std::unique_ptr<BuildController> builder;
    std::unique_ptr<ui::Application> app;
};

TEST_F(ApplicationTest, WithoutAProjectOnlyThePasteboardCommandsAct) {
    // Goes through the real actions for every row, so a command newly added to the table must be
    // disabled without a project or be listed here.
    for (const auto& row : ActionsLogic::rows()) {
        // The start screen's name field has the focus, so Cut works on its text.
        const bool expected = row.command == Command::copy || row.command == Command::paste ||
                              row.command == Command::selectAll || row.command == Command::quit ||
                              (row.command == Command::cut && ui::MenuBar::textEditing());
        EXPECT_EQ(app->menuBar().action(row.command)->isEnabled(), expected) << row.text;
    }
}

TEST_F(ApplicationTest, UndoAndRedoFollowTheJournal) {
    openDemo();
    AppModel& model = app->model();
    EXPECT_FALSE(app->menuBar().action(Command::undo)->isEnabled());
    model.edit("Rename Project", [](Project& p) { p.name = "Changed"; });
    // Brings the actions up to date at once, so the checks do not depend on when the menu bar
    // would next do it by itself.
    app->menuBar().refresh();
    EXPECT_TRUE(app->menuBar().action(Command::undo)->isEnabled());
    EXPECT_EQ(app->menuBar().action(Command::undo)->text(), "Undo Rename Project");
    model.undo();
    app->menuBar().refresh();
    EXPECT_TRUE(app->menuBar().action(Command::redo)->isEnabled());
    EXPECT_EQ(app->menuBar().action(Command::redo)->text(), "Redo Rename Project");
}

TEST_F(ApplicationTest, InATextFieldUndoAndDuplicateActOnTheProjectAndSelectAllOnTheText) {
    openDemo();
    AppModel& model = app->model();
    model.edit("Rename Project", [](Project& p) { p.name = "One"; });
    model.edit("Rename Project", [](Project& p) { p.name = "Two"; });
    auto* field = new QLineEdit("some text", &app->mainWindow());
    field->show();
    field->setFocus();
    // Focus can arrive late after the window is shown, and the checks below mean nothing until the
    // field really has it.
    ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() == field; }));

    // The field could undo its own typing, so the test counts the project's steps: one fewer shows
    // that Ctrl+Z went to the project.
    const size_t steps = AppModelDetail::history(model).size();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(AppModelDetail::history(model).size(), steps - 1);

    // The ids and the count are copied out before Ctrl+D changes the project, and the menu is
    // fetched afresh afterwards, so nothing rests on a reference that the edit may have made
    // stale.
    const DiscMenu& main = model.openProject()->menus.front();
    const std::vector<UUID> two{main.elements[1].id, main.elements[2].id};
    const size_t before = main.elements.size();
    model.setSelection(Selection::of(main.id, two));
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(model.openProject()->menus.front().elements.size(), before + 2);

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "some text");
}

// Cut, Copy, Paste and Select All from the menu bar act on the text of whichever field has the
// keys, a number field too, and leave the project alone.
TEST_F(ApplicationTest, TheEditMenuActsOnTheTextOfTheFocusedField) {
    openDemo();
    auto* line = new QLineEdit("words", &app->mainWindow());
    auto* number = new QSpinBox(&app->mainWindow());
    // The range must come before the value. A QSpinBox starts at 0 to 99, so 1234 set first would
    // be cut down to 99.
    number->setRange(0, 9999);
    number->setValue(1234);
    line->show();
    number->show();
    // Taken before the editing and compared at the end: an unchanged count shows that no cut or
    // paste became a step in the project's history.
    const size_t steps = AppModelDetail::history(app->model()).size();

    line->setFocus();
    ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() == line; }));
    // Each command needs the one before it. Cut takes just the selected text, and Paste then
    // brings back what Cut put on the clipboard.
    app->menuBar().run(Command::selectAll);
    app->menuBar().run(Command::cut);
    EXPECT_EQ(line->text(), "");
    app->menuBar().run(Command::paste);
    EXPECT_EQ(line->text(), "words");

    // The focus widget here is the spin box and not the line edit inside it, so the menu bar has
    // to handle more than a plain QLineEdit.
    number->setFocus();
    ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() == number; }));
    app->menuBar().run(Command::selectAll);
    app->menuBar().run(Command::copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "1234");
    app->menuBar().run(Command::cut);
    EXPECT_EQ(number->text(), "");
    app->menuBar().run(Command::paste);
    EXPECT_EQ(number->text(), "1234");
    EXPECT_EQ(AppModelDetail::history(app->model()).size(), steps);
}

TEST_F(ApplicationTest, SelectAllOnTheMainMenuLeavesTheTitle) {
    openDemo();
    AppModel& model = app->model();
    // Takes the keys away from any text field. With a field focused, Select All would act on its
    // text and leave the elements alone.
    app->mainWindow().setFocus();
    app->menuBar().run(Command::selectAll);
    std::vector<std::string> names;
    const DiscMenu& main = model.openProject()->menus.front();
    for (const UUID& id : model.selection().elements)
        for (const MenuElement& e : main.elements)
            if (e.id == id) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Intro preview", "Walk preview", "Bar", "By the River"}));
}

TEST_F(ApplicationTest, PreviewDiscTwiceRaisesTheRequestTwiceWithOneWindow) {
    openDemo();
    // Compared as a difference, so the test does not depend on where the counter starts.
    const int before = app->model().window().previewRequest();
    QTest::keyClick(&app->mainWindow(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&app->mainWindow(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(app->model().window().previewRequest(), before + 2);
    // topLevelWidgets() lists hidden windows too, so only visible ones are counted. A second
    // window opened by the second key press would make this 2.
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "preview" && top->isVisible()) ++windows;
    EXPECT_EQ(windows, 1);
    ASSERT_TRUE(app->previewWindow());
    EXPECT_EQ(app->previewWindow()->windowTitle(), "Preview Disc");
    // Sized to the screen for the disc's shape, never below its minimum.
    const QSize fitted = ui::PreviewLogic::content(app->model().openProject()->designSize(),
                                                   QSizeF(app->previewWindow()->screen()->availableGeometry().size()), 0)
                             .expandedTo(app->previewWindow()->minimumSize());
    EXPECT_EQ(app->previewWindow()->size(), fitted);
}

TEST_F(ApplicationTest, TheMainWindowSwitchesBetweenStartScreenAndEditor) {
    // Qt replaces [*] with the mark for unsaved changes when it draws the title, but windowTitle()
    // returns it as it was set.
    EXPECT_EQ(app->mainWindow().windowTitle(), "Tamber[*]");
    EXPECT_TRUE(app->mainWindow().startScreen());
    openDemo();
    ASSERT_TRUE(uitest::waitUntil([&] { return app->mainWindow().mainView() != nullptr; }));
    EXPECT_FALSE(app->mainWindow().startScreen());
    // The keys start in the media list.
    EXPECT_TRUE(uitest::waitUntil([] { return qobject_cast<ui::RowsView*>(QApplication::focusWidget()) != nullptr; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    app->model().edit("Rename Project", [](Project& p) { p.name = "Changed"; });
    // The application was given the scripted prompter, so the edited state arrives there and not
    // on the window. Testing for empty first keeps back() off an empty vector.
    ASSERT_TRUE(uitest::waitUntil([&] { return !prompter.edited.empty() && prompter.edited.back(); }));
    // The windows' own prompter puts that mark on the main window.
    ui::WidgetPrompter().showEdited(true);
    EXPECT_TRUE(app->mainWindow().isWindowModified());
    app->menuBar().run(Command::closeProject); // the save question: dismissed, so nothing closes
    EXPECT_TRUE(app->model().openProject());
}

TEST_F(ApplicationTest, TheWindowsPassTheAccessibilityAudit) {
    // Audited twice because the start screen and the editor show different widgets. Comparing the
    // joined text with "" makes a failure print the findings.
    EXPECT_EQ(uitest::auditAccessibility(&app->mainWindow()).join('\n').toStdString(), "");
    openDemo();
    ASSERT_TRUE(uitest::waitUntil([&] { return app->mainWindow().mainView() != nullptr; }));
    EXPECT_EQ(uitest::auditAccessibility(&app->mainWindow()).join('\n').toStdString(), "");
}

// ---- the quit guard, with a build whose child is `sleep 100`

class QuitGuardTest : public ApplicationTest {
protected:
    // Returns only once the child has been launched, so tests can check a live process. The
    // project has no unsaved changes at this point, so a test that wants the save question must
    // edit it first.
    pid_t startBuild() {
        const fs::path demo = openDemo();
        builder->build(app->model(), OutputChoice::folder, false, std::nullopt);
        EXPECT_TRUE(builder->running());
        EXPECT_TRUE(uitest::waitUntil([&] { return *sleeping.pid > 0; }));
        return *sleeping.pid;
    }
};

TEST_F(QuitGuardTest, KeepBuildingKeepsBoth) {
    const pid_t child = startBuild();
    // The answer is the index of a button: 0 is Keep Building and 1 is Stop and Quit.
    prompter.answers = {0};
    EXPECT_FALSE(app->mainWindow().close());
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "A disc is being built");
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Keep Building", "Stop and Quit"}));
    EXPECT_TRUE(app->mainWindow().isVisible());
    EXPECT_TRUE(running(child));
    // Ends the build here and lets it wind down before the fixture is torn down, as the child
    // would otherwise sleep on.
    builder->cancel();
    uitest::waitUntil([&] { return !builder->running(); });
}

// Choosing Stop and Quit must not stop the build at once. The save question comes second and can
// still call off the quit, so the build may be cancelled only after both are answered.
TEST_F(QuitGuardTest, CancellingTheSaveQuestionLeavesTheBuildRunning) {
    const pid_t child = startBuild();
    app->model().edit("Rename Project", [](Project& p) { p.name = "Unsaved"; });
    prompter.answers = {1, 2}; // Stop and Quit, then Cancel
    app->quit();
    ASSERT_EQ(prompter.alerts.size(), 2u);
    EXPECT_EQ(prompter.alerts[1].message, "Do you want to save your project?");
    EXPECT_TRUE(running(child));
    EXPECT_TRUE(builder->running());
    EXPECT_FALSE(builder->ctx()->cancelled());
    builder->cancel();
    uitest::waitUntil([&] { return !builder->running(); });
}

TEST_F(QuitGuardTest, StopAndQuitThenDontSaveEndsTheChild) {
    const pid_t child = startBuild();
    app->model().edit("Rename Project", [](Project& p) { p.name = "Unsaved"; });
    prompter.answers = {1, 1}; // Stop and Quit, then Don't Save
    // Asks the guard directly, so its answer can be checked without quitting the test's own
    // QApplication.
    EXPECT_TRUE(app->quitGuard().mayQuit());
    EXPECT_TRUE(builder->ctx()->cancelled());
    // The child ends some time after the cancel, so this has to be waited for.
    EXPECT_TRUE(uitest::waitUntil([&] { return !running(child); }));
    uitest::waitUntil([&] { return !builder->running(); });
}

// The keys go to the open sheet and not to the main window, so each shortcut has to be passed on
// from there. The two edits let one undo show in the name, which goes from "Two" back to "One".
TEST_F(QuitGuardTest, QuitSaveAndUndoReachTheWindowThroughAnOpenSheet) {
    startBuild();
    AppModel& model = app->model();
    model.edit("Rename Project", [](Project& p) { p.name = "One"; });
    model.edit("Rename Project", [](Project& p) { p.name = "Two"; });
    model.window().setShowBuild(true);
    QDialog* sheet = nullptr;
    // The sheet opens in answer to the flag, not within the call that sets it, so the search is
    // repeated until the dialog exists and is visible.
    ASSERT_TRUE(uitest::waitUntil([&] {
        sheet = app->mainWindow().findChild<QDialog*>(QStringLiteral("sheet"));
        return sheet && sheet->isVisible();
    }));
    sheet->activateWindow();
    QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.openProject()->name, "One");
    QTest::keyClick(sheet, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(model.hasUnsavedChanges());
    // Quitting over the sheet still asks about the build first.
    prompter.answers = {0};
    // Just one alert is expected: the project has been saved, and Keep Building ends the quit at
    // the first question.
    QTest::keyClick(sheet, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "A disc is being built");
    builder->cancel();
    uitest::waitUntil([&] { return !builder->running(); });
}

} // namespace
} // namespace tamber
