// The five sheets in the editor window's frame, over the sample project whose tools answer slowly.
#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/lists/RowsView.h"
#include "ui/main/MainView.h"
#include "ui/main/SheetHost.h"
#include "ui/sheets/BuildSheet.h"
#include "ui/sheets/ConnectionsSheet.h"
#include "ui/sheets/NewMenuSheet.h"
#include "ui/viewer/ViewerPane.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using uitest::control;
using Role = QAccessible::Role;

class SheetsInFrameTest : public uitest::EditorTest {
protected:
    // The view goes first, since it works on the model and the builder. The cache folder is
    // restored last, after the pools have run dry, so that work still under way writes into the
    // test's folder and not into the user's.
    void TearDown() override {
        view.reset();
        model->pools().waitForAll();
        QCoreApplication::processEvents();
        if (cacheWas) setenv("XDG_CACHE_HOME", cacheWas->c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }
    // The old value is copied before it is overwritten; TearDown() needs it to put the environment
    // back.
    void SetUp() override {
        EditorTest::SetUp();
        if (const char* was = std::getenv("XDG_CACHE_HOME")) cacheWas = was;
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    }
    // The tests open or create their project before calling this, so the window starts on it. The
    // fixed size keeps layout and screenshots the same from run to run.
    void show() {
        view = std::make_unique<ui::MainView>(*model, builder, [] {});
        view->resize(1500, 940);
        uitest::showWindow(view.get());
    }
    // Empty when the variable was not set before the test; it is then unset again and not left as
    // an empty text.
    std::optional<std::string> cacheWas;
    // Declared before the view, which keeps using it, so that it is destroyed after the view.
    BuildController builder;
    std::unique_ptr<ui::MainView> view;
};

TEST_F(SheetsInFrameTest, SlowToolsNeverHoldTheBuildSheetOrNewMenu) {
    const fs::path demo = uitest::demoProject(dir.path());
    // Each tool now takes three seconds until the end of the test. A single wait for one on the
    // interface's thread would be a stall of about 3000 ms, far over the 200 ms allowed below.
    const uitest::SlowTools slow(std::chrono::seconds(3));
    model->open(demo);
    show();
    const auto build = uitest::longestStall([&] {
        model->window().setShowBuild(true);
        // The turns belong inside the measured part: work that the sheet puts off until after it
        // has opened would otherwise stall unseen.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    });
    EXPECT_TRUE(uitest::turnsUnder(build, std::chrono::milliseconds(200)));
    QDialog* sheet = view->sheets()->sheet(ui::Sheet::build);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->findChild<ui::BuildSheet*>());
    // Closed before the next sheet opens, so that the second measurement is of New Menu alone.
    model->window().setShowBuild(false);

    const auto menu = uitest::longestStall([&] {
        model->window().setShowNewMenu(true);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    });
    EXPECT_TRUE(uitest::turnsUnder(menu, std::chrono::milliseconds(200)));
    ASSERT_TRUE(view->sheets()->sheet(ui::Sheet::newMenu)->findChild<ui::NewMenuSheet*>());
    model->window().setShowNewMenu(false);
}

TEST_F(SheetsInFrameTest, EverySheetPassesTheAccessibilityAudit) {
    const fs::path demo = uitest::demoProject(dir.path());
    model->open(demo);
    show();
    // Each sheet comes with the setter of its own flag, which both opens it and closes it.
    const std::vector<std::pair<ui::Sheet, std::function<void(bool)>>> sheets{
        {ui::Sheet::build, [&](bool b) { model->window().setShowBuild(b); }},
        {ui::Sheet::newMenu, [&](bool b) { model->window().setShowNewMenu(b); }},
        {ui::Sheet::slideshowImport, [&](bool b) { model->window().setShowSlideshowImport(b); }},
        {ui::Sheet::changeType, [&](bool b) { model->window().setShowChangeType(b); }},
        {ui::Sheet::connections, [&](bool b) { model->window().setShowConnections(b); }},
    };
    for (const auto& [which, set] : sheets) {
        SCOPED_TRACE(ui::SheetHost::title(which).toStdString());
        set(true);
        QDialog* dialog = view->sheets()->sheet(which);
        ASSERT_TRUE(dialog);
        QCoreApplication::processEvents();
        // The findings are joined and compared with an empty text, so that a failure prints all of
        // them.
        EXPECT_EQ(uitest::auditAccessibility(dialog).join("\n").toStdString(), "");
        // Focus marks are drawn on the focused control of an active window, so the audit of them
        // has to wait until the dialog is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        EXPECT_EQ(uitest::auditFocusMarks(dialog).join("\n").toStdString(), "");
        uitest::saveShot(dialog, "sheet-" + ui::SheetHost::title(which).toStdString());
        set(false);
    }
}

// Each sheet opens with the keys on what it is about, and Tab goes through it in the order it is
// read: a screen reader says the focused control first.
TEST_F(SheetsInFrameTest, EverySheetOpensWithTheFocusOnItsFirstControl) {
    const fs::path demo = uitest::demoProject(dir.path());
    model->open(demo);
    show();
    // With "folder" stored, the Build sheet must open on "Disc Folder Only": the focus belongs on
    // the marked choice, not simply on the first of the group.
    QSettings().setValue("outputChoice", "folder");
    struct Case {
        ui::Sheet which;
        std::function<void(bool)> set;
        QString focused;
    };
    const std::vector<Case> cases{
        {ui::Sheet::build, [&](bool b) { model->window().setShowBuild(b); }, "Disc Folder Only"},
        {ui::Sheet::newMenu, [&](bool b) { model->window().setShowNewMenu(b); }, "Menu name"},
        {ui::Sheet::slideshowImport, [&](bool b) { model->window().setShowSlideshowImport(b); }, "Name"},
        {ui::Sheet::changeType, [&](bool b) { model->window().setShowChangeType(b); }, "Disc type"},
        {ui::Sheet::connections, [&](bool b) { model->window().setShowConnections(b); }, "Disc inserted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::SheetHost::title(c.which).toStdString());
        c.set(true);
        QDialog* dialog = view->sheets()->sheet(c.which);
        ASSERT_TRUE(dialog);
        // Until the window is active the application reports no focused control.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        // Guards against the focus having stayed in the main window behind the dialog.
        EXPECT_EQ(focused->window(), dialog);
        EXPECT_EQ(focused->accessibleName().toStdString(), c.focused.toStdString());
        c.set(false);
        QCoreApplication::processEvents();
    }
    // Removed again, or later tests would open the Build sheet with this choice.
    QSettings().remove("outputChoice");
}

// A closing sheet leaves the keys on a control a screen reader can name, never on nothing: what
// the sheet made (a new menu's canvas, a new slideshow's row in the media list), else the control
// they were on when it opened, else the media list.
TEST_F(SheetsInFrameTest, EveryClosingSheetLeavesTheKeysOnANamedControl) {
    const fs::path demo = uitest::demoProject(dir.path());
    model->open(demo);
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* list = view->mediaPane()->findChild<ui::RowsView*>();
    ASSERT_TRUE(list);
    auto* viewer = view->findChild<ui::ViewerPane*>();
    ASSERT_TRUE(viewer);
    // Real picture files, since the slideshow cases create a slideshow from them or at least open
    // the sheet with them.
    std::vector<fs::path> slides;
    for (const char* name : {"red.png", "blue.png"}) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString((dir / name).string()), "PNG"));
        slides.push_back(dir / name);
    }
    // Makes a closing step that clicks the first button with the given text and stops there.
    // Finding none is reported as a failure, and the ASSERT that the sheet has closed then ends
    // the test.
    const auto press = [](const QString& text) {
        return [text](QDialog* dialog) {
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text() == text) return button->click();
            ADD_FAILURE() << "no button " << text.toStdString();
        };
    };
    // The key is sent to the focused control inside the dialog, so it takes the same way as a key
    // the user presses, through whatever that control does with it.
    const auto escape = [](QDialog* dialog) {
        ASSERT_TRUE(dialog->focusWidget()) << "the sheet opened with the keys nowhere";
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    };
    const auto open = [&](ui::Sheet which) {
        switch (which) {
        case ui::Sheet::build: return model->window().setShowBuild(true);
        case ui::Sheet::newMenu: return model->window().setShowNewMenu(true);
        case ui::Sheet::slideshowImport: return model->window().setShowSlideshowImport(true);
        case ui::Sheet::changeType: return model->window().setShowChangeType(true);
        case ui::Sheet::connections: return model->window().setShowConnections(true);
        }
    };
    // A QPointer turns null when its widget is deleted, so nothing here is left pointing at a dead
    // control.
    QPointer<QLineEdit> gone;
    struct Case {
        std::string what;
        ui::Sheet which;
        std::function<void(QDialog*)> close;
        // A function and not a pointer, because the canvas of a new menu does not exist until
        // "Create Menu" has been pressed.
        std::function<QWidget*()> focused;
        // Runs after the list has been given the focus and just before the sheet opens, so it can
        // lay out slides or move the focus elsewhere.
        std::function<void()> before = [] {};
    };
    const std::vector<Case> cases{
        {"New Menu, Create", ui::Sheet::newMenu, press("Create Menu"), [&] { return viewer->editedCanvas(); }},
        {"New Menu, Escape", ui::Sheet::newMenu, escape, [&] { return list; }},
        {"New Slideshow, Create", ui::Sheet::slideshowImport, press("Create Slideshow"), [&] { return list; },
         [&] { model->window().setPendingSlides(slides); }},
        {"New Slideshow, Escape", ui::Sheet::slideshowImport, escape, [&] { return list; },
         [&] { model->window().setPendingSlides(slides); }},
        {"Build, Escape", ui::Sheet::build, escape, [&] { return list; }},
        {"Change Disc Type, Escape", ui::Sheet::changeType, escape, [&] { return list; }},
        {"Connections, Done", ui::Sheet::connections, press("Done"), [&] { return list; }},
        {"Connections, Escape, the control before gone", ui::Sheet::connections,
         [&](QDialog* dialog) {
             // Deleted while the sheet is open, so the control the sheet would return to no longer
             // exists and the media list must take its place.
             delete gone.data();
             escape(dialog);
         },
         [&] { return list; },
         [&] {
             // It takes the focus away from the list, which makes it the control the sheet
             // remembers on opening.
             gone = new QLineEdit(view.get());
             gone->setAccessibleName(QStringLiteral("Gone"));
             gone->show();
             gone->setFocus();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have created and selected a menu or a slideshow; each case starts
        // with nothing selected and the focus on the list.
        model->setSelection(Selection::none());
        list->setFocus();
        c.before();
        ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
        open(c.which);
        QDialog* dialog = view->sheets()->sheet(c.which);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        c.close(dialog);
        QCoreApplication::processEvents();
        ASSERT_FALSE(view->sheets()->sheet(c.which));
        // The window manager gives the window its keys back; the offscreen platform leaves that to us.
        EXPECT_EQ(view->focusWidget(), c.focused());
        view->activateWindow();
        ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::activeWindow() == view.get(); }));
        QWidget* focused = QApplication::focusWidget();
        QWidget* wanted = c.focused();
        // Without this, a missing control and a missing focus would both be null and pass as
        // equal.
        ASSERT_TRUE(wanted);
        EXPECT_EQ(focused, wanted) << (focused ? focused->metaObject()->className() : "nothing") << " "
                                   << (focused ? focused->accessibleName().toStdString() : "");
        // The right control is not enough: a screen reader needs an accessible name to say.
        QAccessibleInterface* said = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
        ASSERT_TRUE(said);
        EXPECT_FALSE(said->text(QAccessible::Name).isEmpty());
    }
}

TEST_F(SheetsInFrameTest, TheConnectionsLinesComeBeforeDoneInTheTabOrder) {
    const fs::path demo = uitest::demoProject(dir.path());
    model->open(demo);
    show();
    model->window().setShowConnections(true);
    QDialog* dialog = view->sheets()->sheet(ui::Sheet::connections);
    ASSERT_TRUE(dialog);
    auto* sheet = dialog->findChild<ui::ConnectionsSheet*>();
    ASSERT_TRUE(sheet);
    QCoreApplication::processEvents();
    std::vector<std::string> order;
    QWidget* at = control(sheet, "Show only problems", Role::CheckBox);
    QWidget* done = control(sheet, "Done", Role::Button);
    // The focus chain is a ring, so the walk needs a limit in case "Done" is never met.
    for (int i = 0; i < 200 && at != done; ++i) {
        at = at->nextInFocusChain();
        // The chain also holds labels, containers and hidden widgets; only what the Tab key would
        // stop at is kept. The step comes before the test, so the check box is left out and "Done"
        // is included.
        if (at->focusPolicy() & Qt::TabFocus && at->isVisibleTo(dialog)) order.push_back(at->accessibleName().toStdString());
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "Done");
    // "Done" is one of the three, so at least two other stops must lie before it.
    EXPECT_GE(order.size(), 3u) << "no line between Show only problems and Done";
    model->window().setShowConnections(false);
}

TEST_F(SheetsInFrameTest, TheBuildSheetIsAsTallAsItsRows) {
    create("Tall");
    show();
    model->window().setShowBuild(true);
    QDialog* dialog = view->sheets()->sheet(ui::Sheet::build);
    auto* sheet = dialog->findChild<ui::BuildSheet*>();
    QCoreApplication::processEvents();
    // The size with the log closed, which the dialog has to return to at the end.
    const QSize closed = dialog->size();
    EXPECT_EQ(closed.width(), 640);
    auto* log = control<QToolButton>(sheet, "Build log", Role::CheckBox);
    log->click();
    QCoreApplication::processEvents();
    // Opening the log must make the dialog taller by at least 140 pixels, rather than squeeze the
    // other rows.
    EXPECT_GE(dialog->height(), closed.height() + 140);
    log->click();
    // Shrinking may take a few turns of the event loop, so the size is waited for. It must be
    // exactly the first one, with no leftover height.
    EXPECT_TRUE(uitest::waitUntil([&] { return dialog->size() == closed; }, std::chrono::seconds(2)))
        << dialog->height() << " " << closed.height();
}

TEST_F(SheetsInFrameTest, DemoWithoutItsMediaIsRefused) {
    const fs::path folder = dir / "Bare";
    fs::create_directories(folder);
    // Only the project file is copied, so each media file it names is missing from the new folder.
    fs::copy_file(test::sourceDir() / "samples/Demo/Demo.tamber", folder / "Demo.tamber");
    model->open(folder / "Demo.tamber");
    show();
    model->window().setShowBuild(true);
    auto* sheet = view->sheets()->sheet(ui::Sheet::build)->findChild<ui::BuildSheet*>();
    ASSERT_TRUE(sheet);
    // The checks do not finish at once. Reading the button before they have results would say
    // nothing about the missing media.
    ASSERT_TRUE(uitest::waitUntil([&] { return !builder.checks().empty(); }));
    // Brings the sheet up to date with those results at once, so that the button and the icon can
    // be read on the next lines.
    sheet->refreshNow();
    EXPECT_FALSE(control(sheet, "Build", Role::Button)->isEnabled());
    QLabel* icon = sheet->findChild<QLabel*>("problemIcon");
    ASSERT_TRUE(icon);
    // The octagon's middle, in the theme's red.
    uitest::expectProbes(icon, {{"error icon", icon, icon->rect().center() - QPoint(0, 4), QColor(216, 57, 43)}});
}

TEST_F(SheetsInFrameTest, CancellingWhileEncodingLeavesNoEncoderRunning) {
    const fs::path demo = uitest::demoProject(dir.path());
    // A folder as output keeps the test away from burners.
    QSettings(QStringLiteral("Tamber"), QStringLiteral("Tamber")).setValue("outputChoice", "folder");
    model->open(demo);
    show();
    model->window().setShowBuild(true);
    auto* sheet = view->sheets()->sheet(ui::Sheet::build)->findChild<ui::BuildSheet*>();
    ASSERT_TRUE(sheet);
    QWidget* build = control(sheet, "Build", Role::Button);
    // The button is off until the sheet is ready to build, and a click before that would do
    // nothing.
    ASSERT_TRUE(uitest::waitUntil([&] { return build->isEnabled(); }));
    QTest::mouseClick(build, Qt::LeftButton);
    ASSERT_TRUE(builder.running());
    const std::string pid = std::to_string(::getpid());
    // Limited to children of this process, so an ffmpeg started by something else on the machine
    // does not count.
    auto encoders = [&] { return test::run({"pgrep", "-P", pid, "ffmpeg"}).out; };
    // Waits for either outcome, so a build that fails early ends the wait instead of using up the
    // minute; the next line tells the two apart.
    ASSERT_TRUE(uitest::waitUntil([&] { return !encoders().empty() || !builder.running(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(builder.running()) << "the build ended before an encoder ran";
    ASSERT_TRUE(uitest::waitUntil([&] { return uitest::shows(sheet, "Cancel Build", Role::Button); }));
    QTest::mouseClick(control(sheet, "Cancel Build", Role::Button), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !builder.running(); }, std::chrono::seconds(30)));
    sheet->refreshNow();
    QWidget* result = control(sheet, "The build was cancelled.", Role::StatusBar);
    // Some pixels of the result line must be near the theme's red, which shows that a cancelled
    // build is drawn as one that did not succeed. A count is used because smoothed text has few
    // pixels of the exact colour.
    EXPECT_GT(uitest::countNear(uitest::grabbed(result), QColor(216, 57, 43)), 20);
    // When the build has ended no encoder of it runs; the sound-level check, which each
    // opening and each build start, may still be reading a sound, the lists may still be
    // grabbing a picture (one frame to a pipe) and the busyness sampler may still be encoding its
    // samples to a pipe; all end on their own.
    std::istringstream left(test::run({"pgrep", "-a", "-P", pid, "ffmpeg"}).out);
    // The list is taken once, with no waiting: an encoder must be gone by the time the builder
    // says it has ended, not some time after.
    for (std::string line; std::getline(left, line);) {
        // A child that has ended but is not reaped yet shows with its name in brackets and no
        // arguments: it runs nothing.
        if (line.ends_with("[ffmpeg]")) continue;
        // The helpers are told from encoders by what they write to a pipe: sound as wav, single
        // pictures, or the sampler's video. Changing those arguments where the tools are started
        // means changing them here.
        EXPECT_TRUE(line.find("-f wav pipe:1") != std::string::npos || line.find("image2pipe") != std::string::npos ||
                    line.find("-f mpeg2video pipe:1") != std::string::npos)
            << "an encoder left running: " << line;
    }
    ASSERT_TRUE(uitest::waitUntil([&] { return !builder.checkingSound(); }, std::chrono::seconds(60)));
    // The sound check ends on its own; the busyness samples belong to the editor's plan keeper,
    // which ends them with the document, so they are no encoder of the build.
    const auto buildChildren = [&] {
        std::istringstream running(test::run({"pgrep", "-a", "-P", pid, "ffmpeg"}).out);
        std::string left;
        for (std::string line; std::getline(running, line);)
            if (line.find("-f mpeg2video pipe:1") == std::string::npos) left += line + "\n";
        return left;
    };
    // Unlike the list above, this one may take its time. It also waits for the picture grabs to
    // end and for finished children to be reaped, since their bracketed entries are not filtered
    // out here.
    EXPECT_TRUE(uitest::waitUntil([&] { return buildChildren().empty(); }, std::chrono::seconds(120))) << buildChildren();
}

} // namespace
} // namespace tamber
