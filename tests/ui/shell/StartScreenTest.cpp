/*
 * Drives the real start screen through clicks, keys and accessible names, with the model, the
 * scripted prompter and a hand-turned ticker behind it. The first tests cover creating a project,
 * the picture choices, recent projects and keyboard use. The CountdownTest ones begin with a last
 * project on disk and a model as it is at launch, then turn the ticker one second at a time.
 * Choices are checked on the screen and, where they are remembered, in QSettings. Opening a
 * project goes through a worker, so tests wait with settle() before looking at the model.
 */
#include "ui/shell/StartScreen.h"

#include "ui/bench/Controls.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/shell/ChoiceButton.h"
#include "ui/shell/DiscCard.h"
#include "ui/shell/RecentRow.h"
#include "ui/shell/Ticker.h"
#include "ui/theme/Colors.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Replaces real time: a second passes only when a test calls turn(). That signal goes out even
// after stop(), so the tests can also show that the screen ignores a late tick. running merely
// records which of start() and stop() came last.
class HandTicker : public ui::Ticker {
public:
    void start() override { running = true; }
    void stop() override { running = false; }
    void turn() { emit ticked(); }
    bool running = false;
};

// The disc cards and picture choices are one-of-N choices, read as radio buttons; the rest are buttons.
template <class Button>
constexpr QAccessible::Role heardAs() {
    // Settled at compile time from the button type. The role is part of the search, so a card that
    // was exposed as a plain button would not be found under its name.
    return std::is_same_v<Button, ui::DiscCard> || std::is_same_v<Button, ui::ChoiceButton> ? QAccessible::RadioButton
                                                                                            : QAccessible::Button;
}

// The control shown on the screen with the name a screen reader gives it.
template <class Button>
Button* named(QWidget* screen, const QString& name, QAccessible::Role role = heardAs<Button>()) {
    return uitest::control<Button>(screen, name, role);
}

class StartScreenTest : public uitest::EditorTest {
protected:
    std::unique_ptr<ui::StartScreen> screen(bool show = true) {
        // The screen gets a pointer to the fixture's ticker. Each screen is local to a test and so
        // is gone before the fixture and its ticker are.
        auto made = std::make_unique<ui::StartScreen>(*model, prompter, &ticker);
        if (show) uitest::showWindow(made.get());
        return made;
    }
    QString field(ui::StartScreen& s) { return s.findChild<QLineEdit*>()->text(); }
    // Found by its accessible name, which has to stay the same while the visible text counts down
    // from "(10 s)".
    QAbstractButton* lastButton(ui::StartScreen& s) { return named<QAbstractButton>(&s, "Load Last Project"); }
    HandTicker ticker;
};

TEST_F(StartScreenTest, FirstLaunchOffersAnSDDVDInPALNamedMyDisc) {
    auto s = screen();
    EXPECT_TRUE(named<ui::DiscCard>(s.get(), "SD DVD")->isChecked());
    EXPECT_FALSE(named<ui::DiscCard>(s.get(), "HD Blu-ray")->isChecked());
    EXPECT_TRUE(named<ui::ChoiceButton>(s.get(), "576i · PAL (25 fps)")->isChecked());
    EXPECT_EQ(field(*s), "My Disc");
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    EXPECT_EQ(s->folderPath(), videos + "/Tamber");
    bool shown = false;
    // The folder is recognised by its tooltip, in which the home folder is written as ~.
    for (QLabel* label : s->findChildren<QLabel*>())
        shown |= label->toolTip() == QString(videos + "/Tamber").replace(QDir::homePath(), "~");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(named<QAbstractButton>(s.get(), "Create SD DVD Project"));
    // Nothing has been opened yet, so there is no last project to offer.
    EXPECT_FALSE(uitest::shows(s.get(), "Load Last Project", QAccessible::Button));
}

TEST_F(StartScreenTest, FilmOnSDDVDMakesAnNTSCProject) {
    // Set before the screen is made, so the project is created in the test's own folder and not
    // under the user's videos.
    QSettings("Tamber", "Tamber").setValue("lastFolder", QString::fromStdString(dir.path().string()));
    auto s = screen();
    QTest::mouseClick(named<ui::ChoiceButton>(s.get(), "Film 23.976 (Blu-ray)"), Qt::LeftButton);
    // The choice is remembered as film, although the project created below stores ntsc. Setting
    // and project differ on purpose.
    EXPECT_EQ(QSettings("Tamber", "Tamber").value("lastStandard").toString(), "film");
    QTest::mouseClick(named<QAbstractButton>(s.get(), "Create SD DVD Project"), Qt::LeftButton);
    const fs::path file = dir / "My Disc" / "My Disc.tamber";
    ASSERT_TRUE(fs::exists(file));
    // jq reads the saved file from outside, so the value is checked as it stands on disk.
    const auto jq = test::run({"jq", "-r", ".standard", file.string()});
    EXPECT_EQ(jq.out, "ntsc\n");
}

TEST_F(StartScreenTest, ABlankNameIsRefusedInOrange) {
    auto s = screen();
    auto* name = s->findChild<QLineEdit*>();
    name->setText("   ");
    // Return in the name field acts as the create button.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(s->error());
    EXPECT_EQ(*s->error(), "Give the Project a name.");
    auto* line = s->findChild<QLabel*>("startError");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->palette().color(QPalette::WindowText), ui::systemOrange);
    EXPECT_FALSE(model->openProject());
}

TEST_F(StartScreenTest, ANameAlreadyTakenAsksAndOpenItOpensIt) {
    QSettings("Tamber", "Tamber").setValue("lastFolder", QString::fromStdString(dir.path().string()));
    const fs::path x = create("X");
    // Closing leaves X on disk, which makes the name taken while no project is open.
    model->close();
    auto s = screen();
    s->findChild<QLineEdit*>()->setText("X");
    // The answer is the index of the button: 0 is "Open It", the first in the list checked below.
    prompter.answers.push_back(0);
    s->create();
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "A Project called \"X\" is already in this folder.");
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Open It", "Cancel"}));
    // The project is read on a worker, then opened on the GUI thread.
    EXPECT_TRUE(settle([&] { return model->projectFile() == x; }));
}

TEST_F(StartScreenTest, HDBlurayOffersFivePictures) {
    auto s = screen();
    QTest::mouseClick(named<ui::DiscCard>(s.get(), "HD Blu-ray"), Qt::LeftButton);
    QStringList labels;
    for (ui::ChoiceButton* choice : s->findChildren<ui::ChoiceButton*>()) labels << choice->text();
    // The whole list must match, so the three choices of the DVD shown before must be gone by now,
    // not just hidden.
    EXPECT_EQ(labels, (QStringList{"1080i50 · PAL", "1080p25 · PAL", "1080i59.94 · NTSC", "1080p29.97 · NTSC",
                                   "1080p23.976 · Film"}));
    EXPECT_TRUE(named<QAbstractButton>(s.get(), "Create HD Blu-ray Project"));
}

TEST_F(StartScreenTest, EveryPictureChoiceOfEveryKindIsReadInFull) {
    auto s = screen();
    const int width = s->width();
    // Goes through all five kinds on one screen, so each row of pictures replaces the one before
    // it, as it does for a user.
    for (const char* kind : {"Video CD", "SD DVD", "HD DVD", "HD Blu-ray", "4K Blu-ray"}) {
        SCOPED_TRACE(kind);
        QTest::mouseClick(named<ui::DiscCard>(s.get(), kind), Qt::LeftButton);
        QApplication::processEvents();
        // Forces the layout to finish; otherwise the buttons could still have the sizes and places
        // they had before the switch.
        s->layout()->activate();
        // The screen keeps its size from kind to kind.
        EXPECT_EQ(s->width(), width);
        const auto choices = s->findChildren<ui::ChoiceButton*>();
        ASSERT_GE(choices.size(), 3);
        for (ui::ChoiceButton* choice : choices) {
            SCOPED_TRACE(choice->text().toStdString());
            const QStringList shown = choice->shownLines();
            EXPECT_EQ(shown, ui::ChoiceButton::lines(choice->text()));
            // 0x2026 is the ellipsis, the sign of a text cut short to fit.
            for (const QString& line : shown) EXPECT_FALSE(line.contains(QChar(0x2026))) << line.toStdString();
            // A line break may swallow the separating dot, so it is taken out on both sides: "576i
            // · PAL (25 fps)" is compared as "576i PAL (25 fps)". All other text must be there.
            EXPECT_EQ(shown.join(' ').remove(QStringLiteral("· ")), QString(choice->text()).remove(QStringLiteral("· ")));
            // The button's rectangle in the coordinates of the screen; a choice pushed over the
            // edge would fail.
            const QRect onScreen(choice->mapTo(s.get(), QPoint(0, 0)), choice->size());
            EXPECT_TRUE(s->rect().contains(onScreen));
        }
    }
}

TEST_F(StartScreenTest, RecentRowsCarryTheirSummaryReadOffTheGUIThread) {
    const fs::path demo = create("Demo");
    model->close();
    // Writing a file creates the Pipe folder, which mkfifo() does not do itself.
    test::put(dir / "Pipe" / "placeholder", "");
    const fs::path pipe = dir / "Pipe" / "Pipe.tamber";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The pipe comes first in the list, so a reader that opened it and hung would never get to
    // Demo.
    QSettings("Tamber", "Tamber").setValue("recentProjects", QStringList{QString::fromStdString(pipe.string()),
                                                       QString::fromStdString(demo.string())});
    screen(); // fonts and icons loaded once, so the figure below is the screen's own
    // Made hidden, so that the signal is connected before showing the screen can start the
    // reading.
    auto s = screen(false);
    bool read = false;
    QObject::connect(s.get(), &ui::StartScreen::summariesRead, [&] { read = true; });
    // The time measured spans both the showing and the reading, which ends when summariesRead
    // arrives.
    const auto stall = uitest::longestStall([&] {
        uitest::showWindow(s.get());
        uitest::waitUntil([&] { return read; });
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    EXPECT_EQ(named<ui::RecentRow>(s.get(), "Demo")->summary(), "SD DVD · 576i · PAL (25 fps) · DVD-5 (4.7 GB)");
    // The row of an unreadable project is still there, with an empty summary.
    EXPECT_EQ(named<ui::RecentRow>(s.get(), "Pipe")->summary(), "");
}

TEST_F(StartScreenTest, SpaceOnAPictureKeepsTheFocusThereAndNeverSwitchesTheDiscKind) {
    auto s = screen();
    auto* film = named<ui::ChoiceButton>(s.get(), "Film 23.976 (Blu-ray)");
    ASSERT_TRUE(film);
    film->setFocus(Qt::TabFocusReason);
    QTest::keyClick(film, Qt::Key_Space);
    EXPECT_EQ(QSettings("Tamber", "Tamber").value("lastStandard").toString(), "film");
    ASSERT_TRUE(QApplication::focusWidget());
    // The focus widget is asked for again instead of using film, so the test also holds if
    // choosing a picture replaces the buttons.
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), "Film 23.976 (Blu-ray)");
    // A second Space leaves the picture chosen and the disc an SD DVD.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(named<ui::ChoiceButton>(s.get(), "Film 23.976 (Blu-ray)")->isChecked());
    EXPECT_TRUE(named<ui::DiscCard>(s.get(), "SD DVD")->isChecked());
    EXPECT_FALSE(named<ui::DiscCard>(s.get(), "Video CD")->isChecked());
}

TEST_F(StartScreenTest, TabFollowsTheScreenAndTheChoicesAreRadioButtons) {
    auto s = screen();
    // From the first card on, as the screen reads: cards, pictures, name, folder, buttons.
    named<ui::DiscCard>(s.get(), "Video CD")->setFocus(Qt::TabFocusReason);
    QStringList order;
    // Five cards, three pictures, the name, "Choose…" and the create button make eleven stops;
    // twelve steps reach the last of them.
    for (int i = 0; i < 12; ++i) {
        order << QApplication::focusWidget()->accessibleName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const int pictures = order.indexOf("576i · PAL (25 fps)");
    const int name = order.indexOf("Project name");
    const int choose = order.indexOf("Choose…");
    const int create = order.indexOf("Create SD DVD Project");
    // indexOf() gives -1 for a missing name. Asking for more than 0 rules that out here, and the
    // chain of comparisons below then does so for name, choose and create.
    ASSERT_GT(pictures, 0) << order.join(", ").toStdString();
    EXPECT_EQ(order.indexOf("Video CD"), 0);
    EXPECT_LT(order.indexOf("4K Blu-ray"), pictures);
    EXPECT_LT(pictures, name);
    EXPECT_LT(name, choose);
    EXPECT_LT(choose, create);
    for (const QString& radio : {QStringLiteral("SD DVD"), QStringLiteral("576i · PAL (25 fps)")}) {
        QWidget* w = named<QAbstractButton>(s.get(), radio, QAccessible::RadioButton);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(iface);
        EXPECT_TRUE(iface->state().checked) << radio.toStdString();
    }
    QAccessibleInterface* blu = QAccessible::queryAccessibleInterface(named<ui::DiscCard>(s.get(), "HD Blu-ray"));
    EXPECT_FALSE(blu->state().checked);
    // Presses the card through the accessibility interface, as a screen reader would, without
    // mouse or key.
    blu->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(named<ui::DiscCard>(s.get(), "HD Blu-ray")->isChecked());
}

// ---- the countdown

class CountdownTest : public StartScreenTest {
protected:
    void SetUp() override {
        StartScreenTest::SetUp();
        demo = create("Demo");
        model->close();
        // A fresh controller: launchCountdown holds again, as at launch.
        model = make();
        // Names the project that the launch offers; without it there would be nothing to count
        // down to.
        model->window().setStartupLast(demo);
    }
    fs::path demo;
};

TEST_F(CountdownTest, TenSecondsThenTheLastProjectOpens) {
    auto s = screen();
    QStringList texts{lastButton(*s)->text()};
    // Nine turns added to the first text give ten entries, from 10 s to 1 s. The project must
    // still be closed then, and the tenth turn opens it.
    for (int tick = 1; tick < 10; ++tick) {
        ticker.turn();
        texts << lastButton(*s)->text();
    }
    EXPECT_EQ(texts.front(), "Load Last Project  (10 s)");
    EXPECT_EQ(texts[1], "Load Last Project  (9 s)");
    EXPECT_EQ(texts.back(), "Load Last Project  (1 s)");
    EXPECT_FALSE(model->openProject());
    ticker.turn();
    EXPECT_TRUE(settle([&] { return model->projectFile() == demo; }));
}

TEST_F(CountdownTest, ATypedKeyStopsIt) {
    auto s = screen();
    // Looked up while visible and kept, because named() finds only controls that are shown and
    // this one is about to hide.
    auto* stop = named<QAbstractButton>(s.get(), "Stop countdown");
    ticker.turn();
    ticker.turn();
    EXPECT_TRUE(stop->isVisible());
    QTest::keyClick(s->findChild<QLineEdit*>(), Qt::Key_S);
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(ticker.running);
    // More turns than a full count needs: a screen that still listened would open the project.
    for (int tick = 0; tick < 12; ++tick) ticker.turn();
    EXPECT_FALSE(model->openProject());
    EXPECT_EQ(lastButton(*s)->text(), "Load Last Project");
}

TEST_F(CountdownTest, ShownAgainItDoesNotStartOver) {
    auto s = screen();
    ticker.turn();
    ticker.turn();
    s->hide();
    uitest::showWindow(s.get());
    // Two of ten seconds had passed before hiding, so 8 remain; showing the screen again neither
    // resets nor ends the count.
    EXPECT_EQ(s->countdown().left(), 8);
    s->stopCountdown();
    s->hide();
    uitest::showWindow(s.get());
    // A stop outlasts hiding as well: the next showing must not arm the countdown again.
    EXPECT_FALSE(s->countdown().counting());
    for (int tick = 0; tick < 12; ++tick) ticker.turn();
    EXPECT_FALSE(model->openProject());
}

TEST_F(CountdownTest, AnyKeyOrAMoveOfTheFocusStopsItForGood) {
    struct Case {
        const char* what;
        std::function<void(ui::StartScreen&)> act;
    };
    const Case cases[] = {
        {"Tab", [](ui::StartScreen&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"an arrow", [](ui::StartScreen&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); }},
        {"a click on a card", [](ui::StartScreen& s) {
             // Moves the focus with the mouse as its reason but presses nothing, so it is the
             // change of focus alone that has to stop the count.
             named<ui::DiscCard>(&s, "SD DVD")->setFocus(Qt::MouseFocusReason);
         }},
    };
    for (const Case& c : cases) {
        // Every round needs a model as at launch. The screen of the last round is already
        // destroyed here, so it never refers to a model that has been replaced.
        model = make();
        model->window().setStartupLast(demo);
        auto s = screen();
        ASSERT_TRUE(s->countdown().counting()) << c.what;
        ASSERT_TRUE(QApplication::focusWidget()) << c.what;
        c.act(*s);
        EXPECT_FALSE(s->countdown().counting()) << c.what;
        for (int tick = 0; tick < 12; ++tick) ticker.turn();
        EXPECT_FALSE(model->openProject()) << c.what;
    }
}

TEST_F(CountdownTest, AfterCloseProjectThereIsNoCountdown) {
    // Opening and closing once uses up the launch countdown. The last project is still offered,
    // but only for a click.
    model->open(demo);
    model->close();
    auto s = screen();
    EXPECT_TRUE(lastButton(*s)->isVisible());
    EXPECT_EQ(lastButton(*s)->text(), "Load Last Project");
    EXPECT_FALSE(ticker.running);
}

} // namespace
} // namespace tamber
