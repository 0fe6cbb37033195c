// The "Preview Disc" window: its keys and mouse over stand-in players, and Demo played on real
// libmpv (silent) with pixel probes on the lit buttons.
#include "ui/preview/PreviewWindow.h"

#include "editor/MediaCommands.h"
#include "preview/PreviewPlayers.h"
#include "preview/SimulatorFakes.h"
#include "render/MenuRenderer.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/preview/DiscScreen.h"
#include "ui/preview/PreviewCommands.h"
#include "ui/preview/RemoteControl.h"
#include "ui/viewer/PauseSignal.h"
#include "ui/widgets/VideoSurface.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Counts what the keys and the mouse ask for, in order.
class CountingCommands final : public ui::PreviewCommands {
public:
    // One entry for each operation, in the order asked, with its argument in words. Nothing is
    // passed on, so the simulator does not act on these commands while this object is installed.
    std::vector<std::string> calls;
    // Directions are recorded by their enum value, and the key table expects up 0, down 1, left 2
    // and right 3; reordering the enum breaks that table.
    void press(Direction d) override { calls.push_back("press " + std::to_string(int(d))); }
    void enter() override { calls.push_back("enter"); }
    void saveResume() override { calls.push_back("saveResume"); }
    // Only the last menu is told apart, since that is the target Escape must ask for.
    void perform(const PlayTarget& target) override {
        calls.push_back(target == PlayTarget::lastMenu() ? "perform lastMenu" : "perform other");
    }
    void togglePause() override { calls.push_back("togglePause"); }
    void audioKey() override { calls.push_back("audioKey"); }
    void subtitleKey() override { calls.push_back("subtitleKey"); }
    void popUpKey() override { calls.push_back("popUpKey"); }
    void popUpEnter() override { calls.push_back("popUpEnter"); }
    void skip(bool forward) override { calls.push_back(forward ? "skip forward" : "skip back"); }
    void number(int n) override { calls.push_back("number " + std::to_string(n)); }
    void stop() override { calls.push_back("stop"); }
};

// Handed to the window as a function, not as a finished set: the players are uniquely owned, so
// each call has to make four new ones.
DiscSimulator::Players fakePlayers() {
    DiscSimulator::Players players;
    players.title = std::make_unique<test::FakePlayer>();
    players.background = std::make_unique<test::FakePlayer>();
    players.music = std::make_unique<test::FakePlayer>();
    players.sound = std::make_unique<test::FakePlayer>();
    return players;
}

class PreviewWindowTest : public uitest::EditorTest {
protected:
    // The null audio output is set before any test builds its window, so the tests on real players
    // make no sound.
    void SetUp() override {
        EditorTest::SetUp();
        PreviewPlayers::setAudioOutput("null");
    }
    // With fakes off, an empty function is passed and the window falls back on its real players.
    // The window is returned unshown, so a test can resize it first.
    std::unique_ptr<ui::PreviewWindow> window(bool fakes = true) {
        auto made = std::make_unique<ui::PreviewWindow>(*model, nullptr, fakes ? ui::PreviewWindow::Players(fakePlayers)
                                                                                : ui::PreviewWindow::Players());
        return made;
    }
    // The window owns the commands from here on; the returned pointer is only for reading the
    // calls and must not outlive them.
    CountingCommands* countOn(ui::PreviewWindow& w) {
        auto commands = std::make_unique<CountingCommands>();
        CountingCommands* counting = commands.get();
        w.setCommands(std::move(commands));
        return counting;
    }
    // The lit colour's point of a button: the middle of its mark's lowest band, where an
    // underline lies and a box or dot also covers.
    static QPoint markPoint(ui::PreviewWindow& w, const DiscMenu& menu, const std::string& name) {
        // The simulator's project is used, not the model's, so the mask is drawn from the same
        // disc as the picture on the screen.
        const Project& project = w.simulator()->project();
        for (const MenuButton& button : menu.buttons) {
            if (button.name != name) continue;
            const QImage mask = MenuRenderer(project).highlightMask(
                menu, button, QSize(int(project.designSize().width), int(project.designSize().height)));
            // The centre of the mark's pixels, scaled to the picture.
            long long sx = 0, sy = 0, n = 0;
            // Eight-bit grey puts one byte to a pixel, so a scan line can be indexed by x
            // directly.
            const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
            // Averages the place of every clearly lit pixel; the threshold leaves out the faint
            // ones at soft edges.
            for (int y = 0; y < grey.height(); ++y)
                for (int x = 0; x < grey.width(); ++x)
                    if (grey.constScanLine(y)[x] > 200) sx += x, sy += y, ++n;
            // An empty mark would divide by zero. The null point returned here, and for an unknown
            // name, is the top-left corner.
            if (n == 0) return {};
            const QWidget* screen = w.discScreen();
            // The mask has the design's size and the screen its own, so each axis is scaled
            // separately: a mean x of 360 in a mask 720 wide lands at 500 on a screen 1000 wide.
            return QPoint(int(double(sx) / n * screen->width() / grey.width()),
                          int(double(sy) / n * screen->height() / grey.height()));
        }
        return {};
    }
    // Grabs the picture anew on each call, so a wait that polls this sees the latest drawing.
    static QColor at(ui::PreviewWindow& w, QPoint point) {
        return uitest::grabbed(w.discScreen()).pixelColor(point);
    }
};

TEST_F(PreviewWindowTest, EachKeyCallsItsOperationOnce) {
    create("Keys");
    auto w = window();
    uitest::showWindow(w.get());
    auto* counting = countOn(*w);
    // Each row lists the complete calls in order, so an extra call fails as well as a missing one.
    // Escape has to save the resume point before it asks for the last menu, and A does the same
    // with Shift held.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> calls;
    } cases[] = {
        {Qt::Key_Up, Qt::NoModifier, {"press 0"}},
        {Qt::Key_Down, Qt::NoModifier, {"press 1"}},
        {Qt::Key_Left, Qt::NoModifier, {"press 2"}},
        {Qt::Key_Right, Qt::NoModifier, {"press 3"}},
        {Qt::Key_Return, Qt::NoModifier, {"enter"}},
        {Qt::Key_Escape, Qt::NoModifier, {"saveResume", "perform lastMenu"}},
        {Qt::Key_Space, Qt::NoModifier, {"togglePause"}},
        {Qt::Key_A, Qt::NoModifier, {"audioKey"}},
        {Qt::Key_A, Qt::ShiftModifier, {"audioKey"}},
        {Qt::Key_S, Qt::NoModifier, {"subtitleKey"}},
        {Qt::Key_P, Qt::NoModifier, {"popUpKey"}},
        {Qt::Key_Comma, Qt::NoModifier, {"skip back"}},
        {Qt::Key_Period, Qt::NoModifier, {"skip forward"}},
        {Qt::Key_5, Qt::NoModifier, {"number 5"}},
        {Qt::Key_0, Qt::NoModifier, {"number 0"}},
    };
    for (const auto& c : cases) {
        // Emptied for each key, so a row sees only its own calls.
        counting->calls.clear();
        QTest::keyClick(w->discScreen(), Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(counting->calls, c.calls) << QKeySequence(c.key).toString().toStdString();
    }
    // A held key repeats.
    counting->calls.clear();
    // Three presses without a release, then one event marked as an auto-repeat, which has to be
    // built by hand because QTest's presses are not marked so. All four must count.
    for (int i = 0; i < 3; ++i) QTest::keyPress(w->discScreen(), Qt::Key_Right, Qt::NoModifier, -1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(w->discScreen(), &repeat);
    EXPECT_EQ(counting->calls, (std::vector<std::string>(4, "press 3")));
}

TEST_F(PreviewWindowTest, WithoutAProjectItPausesTheViewerOnceAndCloses) {
    auto w = window();
    // The spy has to listen before the window is shown, since the pause is sent while it opens.
    QSignalSpy pauses(&ui::PauseSignal::shared(), &ui::PauseSignal::pauseAll);
    w->show();
    // The window closes itself, possibly on a later turn of the event loop, so this waits instead
    // of checking at once.
    ASSERT_TRUE(uitest::waitUntil([&] { return !w->isVisible(); }, std::chrono::seconds(5)));
    EXPECT_EQ(pauses.count(), 1);
    EXPECT_EQ(w->simulator(), nullptr);
}

TEST_F(PreviewWindowTest, HoveringLightsAButtonAndAClickEntersIt) {
    model->open(uitest::demoProject(dir.path()));
    auto w = window();
    uitest::showWindow(w.get());
    auto* counting = countOn(*w);
    DiscSimulator* sim = w->simulator();
    // The screen's id names a menu only while a menu is showing, and the next line dereferences
    // what it finds.
    ASSERT_EQ(sim->screen().kind, DiscSimulator::Screen::Kind::menu);
    const DiscMenu& menu = *sim->project().menu(sim->screen().id);
    const MenuButton& walk = menu.buttons[1];
    const QRectF target = w->discScreen()->targetOf(walk.id);
    // An empty target would send the mouse to a meaningless point, and the failure would then look
    // like a fault in hovering.
    ASSERT_FALSE(target.isEmpty());
    QTest::mouseMove(w->discScreen(), target.center().toPoint());
    // Hovering changes the simulator's selection directly and asks for no operation; only the
    // click asks for enter.
    EXPECT_EQ(sim->selected(), walk.id);
    EXPECT_TRUE(counting->calls.empty());
    const MenuButton& river = menu.buttons[2];
    // The click goes to a button other than the hovered one, so it must move the selection itself
    // before it enters.
    QTest::mouseClick(w->discScreen(), Qt::LeftButton, Qt::NoModifier, w->discScreen()->targetOf(river.id).center().toPoint());
    EXPECT_EQ(sim->selected(), river.id);
    EXPECT_EQ(counting->calls, std::vector<std::string>{"enter"});
}

TEST_F(PreviewWindowTest, ThePopUpKeyIsOnBlurayRemotesOnly) {
    create("HD", DiscFormat::bluray);
    auto hd = window();
    uitest::showWindow(hd.get());
    ASSERT_TRUE(hd->remote()->button("Pop-up Menu"));
    EXPECT_TRUE(hd->remote()->button("Pop-up Menu")->isVisible());
    hd->close();
    create("SD");
    auto sd = window();
    uitest::showWindow(sd.get());
    // The button exists on a DVD's remote too and is only hidden there, so the check is on its
    // visibility, not on its absence.
    EXPECT_FALSE(sd->remote()->button("Pop-up Menu")->isVisible());
    // The audit's findings are compared as text with an empty string, so a failure prints what was
    // found.
    EXPECT_EQ(uitest::auditAccessibility(sd.get()).join("\n").toStdString(), "");
}

TEST_F(PreviewWindowTest, DemoLightsItsButtonsAndPlaysTheTitle) {
    model->open(uitest::demoProject(dir.path()));
    auto w = window(false);
    // A fixed size, set before the mark points are worked out: those points are kept for the whole
    // test and hold only while the picture keeps its size.
    w->resize(1000, 600);
    uitest::showWindow(w.get());
    DiscSimulator* sim = w->simulator();
    ASSERT_TRUE(sim);
    ASSERT_EQ(sim->screen().kind, DiscSimulator::Screen::Kind::menu);
    const DiscMenu menu = *sim->project().menu(sim->screen().id);
    const QPoint intro = markPoint(*w, menu, "Intro"), walk = markPoint(*w, menu, "Walk");
    const QColor yellow(255, 212, 26), red(216, 57, 43);
    // The highlight is drawn some time after the window opens, so its colour is waited for. Once
    // it is there, the other button can be checked at once for not being lit.
    ASSERT_TRUE(uitest::waitUntil([&] { return uitest::colorNear(at(*w, intro), yellow); }));
    EXPECT_FALSE(uitest::colorNear(at(*w, walk), yellow));
    EXPECT_EQ(w->discScreen()->accessibleDescription(), "Menu Main Menu, Intro lit");

    QTest::keyClick(w->discScreen(), Qt::Key_Right);
    ASSERT_TRUE(uitest::waitUntil([&] { return uitest::colorNear(at(*w, walk), yellow); }));
    EXPECT_FALSE(uitest::colorNear(at(*w, intro), yellow));

    // The activate colour shows only until the button acts (0.25 s): looked at as it arrives.
    bool sawRed = false;
    // Connected before the key is pressed, or the short red could pass unseen. Each drawing is
    // checked as it comes and the flag stays set, so a later picture without red does not undo it.
    QObject::connect(w->discScreen(), &ui::DiscScreen::drawn, w.get(), [&] {
        sawRed = sawRed || uitest::colorNear(at(*w, walk), red);
    });
    QTest::keyClick(w->discScreen(), Qt::Key_Return);
    ASSERT_TRUE(uitest::waitUntil([&] { return sawRed; }));
    ASSERT_TRUE(uitest::waitUntil([&] { return w->statusMessage() == "Walk — chapter 2"; }));
    // The title's video reaches the picture.
    ASSERT_TRUE(uitest::waitUntil([&] { return w->discScreen()->surface()->framesShown() > 0; }));
    uitest::saveShot(w.get(), "preview-title");

    QTest::mouseClick(w->remote()->button("Stop"), Qt::LeftButton);
    // The simulator, the status and the description are read right after the click with no wait,
    // so Stop has to take effect within it.
    EXPECT_EQ(sim->screen().kind, DiscSimulator::Screen::Kind::stopped);
    EXPECT_EQ(w->statusMessage(), "Stopped. Press Menu or Title to carry on.");
    EXPECT_EQ(w->discScreen()->accessibleDescription(), "Stopped");
    uitest::saveShot(w.get(), "preview-stopped");

    // A new highlight colour shows once the disc is reinserted, on the same lit button.
    model->edit("Colour", [](Project& p) { p.menus.at(0).highlightColor = RGBA{0, 1, 0, 1}; });
    // Counted before the reinsert: the menu's still drawn anew may come before the green does.
    const int stills = w->discScreen()->stillsDrawn();
    QTest::mouseClick(w->remote()->button("Eject & Reinsert"), Qt::LeftButton);
    // Green is looked for at Intro although Walk was lit last: a reinserted disc begins again with
    // the button lit at the start.
    ASSERT_TRUE(uitest::waitUntil([&] { return uitest::colorNear(at(*w, intro), QColor(0, 255, 0)); }));
    ASSERT_TRUE(uitest::waitUntil([&] { return w->discScreen()->stillsDrawn() > stills; }));
    EXPECT_EQ(uitest::auditAccessibility(w.get()).join("\n").toStdString(), "");
    uitest::saveShot(w.get(), "preview-demo");
}

TEST_F(PreviewWindowTest, ATitleWhoseFileIsMissingPlaysBlackWithTheSimulatorsMessage) {
    const fs::path demo = uitest::demoProject(dir.path());
    model->open(demo);
    // Removed after the project was opened but before the window is made, so the project still
    // lists a title whose file is gone.
    fs::remove(demo.parent_path() / "Assets/Media/Walk.mp4");
    auto w = window(false);
    uitest::showWindow(w.get());
    DiscSimulator* sim = w->simulator();
    // Played through the simulator itself, with no key or button in between.
    sim->perform(PlayTarget::media(sim->project().media.at(1).id));
    QCoreApplication::processEvents();
    const QImage picture = uitest::grabbed(w->discScreen());
    EXPECT_TRUE(uitest::colorNear(picture.pixelColor(picture.width() / 2, picture.height() / 2), Qt::black));
    EXPECT_EQ(w->statusMessage(), QString::fromStdString(sim->message()));
    // Two empty texts would pass the comparison above, so the message must also say something.
    EXPECT_FALSE(w->statusMessage().isEmpty());
}

TEST_F(PreviewWindowTest, ThePopUpMenuFollowsTheMouseAndAClickActs) {
    create("HD", DiscFormat::bluray);
    model->media().importVideos({uitest::lavfiClip(dir.path(), "clip.mp4", 2)});
    // Waiting for the imports is not enough: their results reach the project as the event loop
    // turns, which the next line lets happen.
    model->media().waitForImports();
    ASSERT_TRUE(settle([&] { return !model->openProject()->media.empty(); }));
    // Edited before the window is made, so the simulator starts with the pop-up and its chapter.
    // The chapter at 1 s lies inside the 2 s clip and gives the pop-up something more to choose.
    model->edit("Pop-up", [](Project& project) {
        project.popUpMenu = true;
        Chapter middle;
        middle.name = "Middle";
        middle.time = 1;
        project.media[0].chapters.push_back(middle);
    });
    auto w = window();
    w->resize(1000, 600);
    uitest::showWindow(w.get());
    auto* counting = countOn(*w);
    DiscSimulator* sim = w->simulator();
    // The simulator is driven directly here, because the counting commands record a pop-up key
    // without opening anything.
    sim->perform(PlayTarget::media(sim->project().media.at(0).id));
    sim->popUpKey();
    ASSERT_TRUE(sim->popUp());
    // A screen reader hears that the pop-up is open.
    EXPECT_TRUE(settle([&] { return w->discScreen()->accessibleDescription().endsWith(", pop-up menu open"); }))
        << w->discScreen()->accessibleDescription().toStdString();
    const auto cells = w->discScreen()->popUpCells();
    // Stops the test before cells[1] is used.
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(sim->popUpSelected(), 0);
    // Without menus the accent is the theme's red, which is not light: white words on it.
    const QImage picture = uitest::grabbed(w->discScreen());
    // Four pixels in from the left edge at half height, to meet the cell's fill and not its words.
    EXPECT_TRUE(uitest::colorNear(picture.pixelColor(cells[0].topLeft().toPoint() + QPoint(4, int(cells[0].height() / 2))),
                                  QColor(216, 57, 43)));
    // As on a menu, hovering only moves the selection. The click asks for popUpEnter, not for the
    // menu's enter.
    QTest::mouseMove(w->discScreen(), cells[1].center().toPoint());
    EXPECT_EQ(sim->popUpSelected(), 1);
    EXPECT_TRUE(counting->calls.empty());
    QTest::mouseClick(w->discScreen(), Qt::LeftButton, Qt::NoModifier, cells[1].center().toPoint());
    EXPECT_EQ(counting->calls, std::vector<std::string>{"popUpEnter"});
    uitest::saveShot(w.get(), "preview-popup");
}

TEST_F(PreviewWindowTest, ItIsAFrameThatCtrlWCloses) {
    create("Frame");
    auto w = window();
    uitest::showWindow(w.get());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w.get());
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_EQ(iface->text(QAccessible::Name), "Preview Disc");
    // The keys are on the picture: it alone says it has the focus, the frame around it is active.
    ASSERT_TRUE(w->discScreen()->hasFocus());
    // Both sides are checked: if the frame claimed the focus as well, a screen reader would be
    // told of two focused objects.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(w->discScreen())->state().focused);
    EXPECT_FALSE(iface->state().focused);
    EXPECT_TRUE(iface->state().active);
    auto* counting = countOn(*w);
    // Escape stays the remote's Menu key.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // That Escape asked for something is enough here; which calls it makes, and in what order, is
    // checked with the other keys.
    EXPECT_FALSE(counting->calls.empty());
    // Sent to the window, not to the picture, and the window must be hidden as soon as the key has
    // been handled.
    QTest::keyClick(w.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PreviewWindowTest, TheMenuIsDrawnWithoutHoldingTheWindow) {
    model->open(uitest::demoProject(dir.path()));
    // Made before the window, so the tools are already slow when it first asks for frames, and
    // kept until the test ends.
    const uitest::SlowTools slow(std::chrono::seconds(3));
    auto w = window(false);
    uitest::showWindow(w.get());
    // The menu's moving previews wait 3 s for their frames; the window turns meanwhile.
    const auto drawing = uitest::longestStall([&] {
        // Thirty seconds leave ample room for the slowed tools. A failed ASSERT leaves only this
        // lambda, so the check on the turns below still runs.
        ASSERT_TRUE(uitest::waitUntil([&] { return w->discScreen()->stillsDrawn() > 0; }, std::chrono::seconds(30)));
    });
    // The limit is for a single turn of the event loop, not for the whole drawing, which may take
    // seconds.
    EXPECT_TRUE(uitest::turnsUnder(drawing, std::chrono::milliseconds(200)));
}

} // namespace
} // namespace tamber
