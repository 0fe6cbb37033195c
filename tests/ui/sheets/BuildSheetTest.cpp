// The Build Disc sheet over a real build controller whose drives and disc kind are stand-ins.
#include "ui/sheets/BuildSheet.h"

#include "editor/AppModel.h"
#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Controls.h"
#include "ui/bench/HeardEvents.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/sheets/BuildSheetLogic.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using uitest::waitUntil;

using uitest::control;
using uitest::shows;
using Role = QAccessible::Role;

// Finds the sheet's controls by accessible name and role, acts on them as a user would, and checks
// the outcome in the settings, the model, the prompter and the builder. A test that needs a stored
// choice writes it before the sheet opens, then makes the builder, a project and the sheet, in
// that order. The sheet works on the fixture's model and builder by reference, so both must
// outlive it. Builds and drive listing finish in their own time: tests wait on the builder's state
// and then call refreshNow() before reading the sheet.
QSettings settings() { return QSettings(QStringLiteral("Tamber"), QStringLiteral("Tamber")); }

QPushButton* button(QWidget* sheet, const QString& name) { return control<QPushButton>(sheet, name, Role::Button); }
ui::NavyMenu* burnerPicker(QWidget* sheet) { return control<ui::NavyMenu>(sheet, "Burner", Role::ComboBox); }
// The output choice: three joined buttons, read as one-of-three radio buttons.
QAbstractButton* output(QWidget* sheet, const QString& name) { return control<QAbstractButton>(sheet, name, Role::RadioButton); }
// Gives nullopt when no segment is checked, which a stored text that is no output brings about.
// The cast relies on the sheet's radio buttons all being QAbstractButtons.
std::optional<QString> markedOutput(QWidget* sheet) {
    for (QWidget* w : uitest::controlsWithRole(sheet, Role::RadioButton))
        if (static_cast<QAbstractButton*>(w)->isChecked()) return uitest::heardName(w);
    return std::nullopt;
}
QLabel* text(QWidget* sheet, const QString& words) { return control<QLabel>(sheet, words, Role::StaticText); }
// A template so that the words can be an exact sentence or a QRegularExpression. The StatusBar
// role keeps the result apart from the plain labels that text() finds.
template <class Words>
QLabel* resultLine(QWidget* sheet, const Words& words) { return control<QLabel>(sheet, words, Role::StatusBar); }
// Safe to call twice in a test: the toggle is clicked only while unchecked, so a second call does
// not fold the log away. Toggle and log share one name, and the role tells them apart.
QPlainTextEdit* openLog(QWidget* sheet) {
    auto* toggle = control<QToolButton>(sheet, "Build log", Role::CheckBox);
    if (!toggle->isChecked()) toggle->click();
    return control<QPlainTextEdit>(sheet, "Build log", Role::EditableText);
}
// Anchored at both ends, so it matches a label that is nothing but a percentage, such as "50 %".
const QRegularExpression percent(QStringLiteral("^\\d+ %$"));

// An author that logs `lines` lines at once, then waits for the cancel when told, else makes a
// small disc folder.
struct Author {
    int lines = 0;
    // When set, the author has no normal end: it leaves by throwing once the build is cancelled.
    bool waitForCancel = false;
    BuildController::Made operator()(BuildContext& ctx, std::int64_t) const {
        // A waiting author reports nothing after this, so the sheet stays at "50 %" until the
        // cancel.
        ctx.progress("Encoding the titles", 0.5);
        for (int i = 1; i <= lines; ++i) ctx.log("line " + std::to_string(i));
        if (waitForCancel) {
            while (!ctx.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Thrown rather than returned, so that the run ends as cancelled and not with a made
            // folder.
            throw BuildError::cancelled();
        }
        BuildController::Made made;
        made.folder = ctx.inputs.output;
        // Makes the output folder as well, should it not exist yet.
        fs::create_directories(ctx.inputs.output / "VIDEO_TS");
        const fs::path file = ctx.inputs.output / "VIDEO_TS" / "VIDEO_TS.IFO";
        test::writeFile(file, std::string(4096, 'x'));
        // The size listed must equal the bytes written above, 4096 in both places.
        made.files.push_back({{"VIDEO_TS", "VIDEO_TS.IFO"}, file, 4096});
        made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
        ctx.progress("Encoding the titles", 1);
        return made;
    }
};

class BuildSheetTest : public uitest::EditorTest {
protected:
    // The sheet goes first because it refers to the builder. A build may still be running if a
    // test stopped early, so it is cancelled and waited for before the fixture's members are
    // destroyed.
    void TearDown() override {
        sheet.reset();
        if (builder) {
            builder->cancel();
            waitUntil([&] { return !builder->running(); });
        }
    }
    // Replaces the builder, so a sheet opened on the former one must be closed before this is
    // called. With no arguments there are no drives and the author finishes at once without
    // logging.
    void makeBuilder(std::vector<Burner> drives = {}, Author author = {}) {
        BuildController::Steps steps;
        // The list is captured by value: the lambda stays in the builder after this method has
        // returned.
        steps.listDrives = [drives](ProcessRegistry&) { return drives; };
        DiscKind kind;
        kind.author = author;
        // Adds nothing to the report, so a made folder passes whatever it holds.
        kind.check = [](const DiscKind::Made&, DiscCheck::Report&, const BuildContext&) {};
        kind.report = [](const fs::path&, DiscReport::Lines&) {};
        steps.kind = kind;
        steps.soundChecks = [](const Project&) { return std::vector<BuildController::SoundCheck>{}; };
        builder = std::make_unique<BuildController>(steps);
    }
    // A saved project with one video whose file is there (or not).
    void makeProject(DiscFormat format = DiscFormat::dvd, bool fileThere = true) {
        // The counter gives every project of one test its own name: "Trip 1", "Trip 2" and so on.
        create("Trip " + std::to_string(++projects), format);
        const fs::path clip = dir / "clip.mov";
        if (fileThere) test::writeFile(clip, "not really a video");
        // A copy: the edits below reach the model only through setProject().
        Project p = *model->openProject();
        MediaItem item;
        item.name = "Clip";
        // Set even when the file was not written, which is how a test gets a project with a
        // missing video.
        item.path = clip.string();
        item.info.duration = 2;
        item.info.fps = 25;
        p.media = {item};
        model->setProject(p);
        clipID = item.id;
    }
    // Marks the sheet as shown in the model first, so that a test can see it being closed when the
    // flag turns false. The sound check is waited out and the sheet redrawn, so callers read a
    // settled state. The fixture owns the sheet: the pointer is good until the next open() or
    // sheet.reset().
    ui::BuildSheet* open() {
        model->window().setShowBuild(true);
        sheet = std::make_unique<ui::BuildSheet>(*model, *builder);
        uitest::showWindow(sheet.get());
        waitUntil([&] { return !builder->checkingSound(); });
        QCoreApplication::processEvents();
        sheet->refreshNow();
        return sheet.get();
    }
    // Declared before the sheet, so it is destroyed after it.
    std::unique_ptr<BuildController> builder;
    std::unique_ptr<ui::BuildSheet> sheet;
    UUID clipID;
    int projects = 0;
};

TEST_F(BuildSheetTest, InjectedBurners) {
    // Its flags differ from the writer's in the second one alone, and this is the drive the sheet
    // calls unable to burn DVD.
    const Burner cdOnly{"cd0", "Old Drive", true, false, false, "No disc"};
    const Burner writer{"dvd0", "Writer", true, true, false, "Blank DVD+R"};
    const Burner loading{"dvd1", "Writer 2", true, true, false, "Disc going in…"};
    struct Case {
        std::vector<Burner> drives;
        std::string stored;
        QString shown;    // the pop-up's title
        QString message;  // empty: none
        QColor colour;
    };
    // The first stored name matches no drive: the sheet then shows Writer, passing over Old Drive
    // although that is listed first. In the second case the stored drive is present, so it stays
    // shown and is complained about instead of being swapped. The third has a drive that can burn
    // but no blank disc yet.
    const std::vector<Case> cases{
        {{cdOnly, writer}, "unplugged", "Writer · Blank DVD+R", "", {}},
        {{cdOnly, writer}, "cd0", "Old Drive · cannot burn DVD", "Old Drive cannot burn DVD discs: choose another burner.",
         ui::tamberRed},
        {{loading}, "", "Writer 2 · Disc going in…", "Put a blank disc in Writer 2 (it shows: Disc going in…).",
         ui::systemOrange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings().setValue("outputChoice", "burn");
        settings().setValue("burner", QString::fromStdString(c.stored));
        makeBuilder(c.drives);
        makeProject();
        ui::BuildSheet* s = open();
        // The drives arrive after the sheet has opened, so the count is waited for before the
        // redraw that shows them.
        ASSERT_TRUE(waitUntil([&] { return builder->drives().size() == c.drives.size(); }));
        s->refreshNow();
        EXPECT_EQ(burnerPicker(s)->text(), c.shown);
        EXPECT_EQ(shows(s, QRegularExpression("choose another burner|^Put a blank disc"), Role::StaticText),
                  !c.message.isEmpty());
        // Finding the label by its full sentence checks the wording as well as the colour.
        if (!c.message.isEmpty())
            EXPECT_EQ(text(s, c.message)->palette().color(QPalette::WindowText), c.colour);
        QPushButton* build = button(s, "Build & Burn");
        EXPECT_EQ(build->text(), "Build && Burn"); // shown with its ampersand
        // Holds in all three cases: a complaint about the burner or its disc does not disable the
        // button.
        EXPECT_TRUE(build->isEnabled());
        // Showing a drive chooses nothing: the stored one stays until a row is picked.
        EXPECT_EQ(settings().value("burner").toString().toStdString(), c.stored);
        // c refers into the vector, so the pointer difference is its index and the pictures are
        // numbered 0, 1 and 2.
        uitest::saveShot(s, "build-sheet-burner-" + std::to_string(&c - cases.data()));
        // Must happen before the next round's makeBuilder() destroys the builder this sheet refers
        // to.
        sheet.reset();
    }
    // Picking a row stores it at once.
    settings().setValue("burner", "cd0");
    makeBuilder({cdOnly, writer});
    makeProject();
    ui::BuildSheet* s = open();
    ASSERT_TRUE(waitUntil([&] { return builder->drives().size() == 2; }));
    s->refreshNow();
    // Redrawing (a build's every log line) leaves an open pop-up's rows alone.
    const auto rows = burnerPicker(s)->menu()->actions();
    // The lists hold action pointers, so rows rebuilt with the same words would count as a change.
    for (int i = 0; i < 3; ++i) s->refreshNow();
    EXPECT_EQ(burnerPicker(s)->menu()->actions(), rows);
    // Rows follow the order of the drives, so row 1 is the writer, "dvd0".
    burnerPicker(s)->menu()->actions()[1]->trigger();
    EXPECT_EQ(settings().value("burner").toString(), "dvd0");
    s->refreshNow();
    EXPECT_FALSE(shows(s, "Old Drive cannot burn DVD discs: choose another burner.", Role::StaticText));
}

TEST_F(BuildSheetTest, NoDrivesAndStoredOutputs) {
    settings().setValue("outputChoice", "burn");
    makeBuilder();
    makeProject();
    ui::BuildSheet* s = open();
    const QString noBurner = "No disc burner found. Connect one (any USB burner).";
    EXPECT_TRUE(shows(s, noBurner, Role::StaticText));
    EXPECT_FALSE(shows(s, "Burner", Role::ComboBox));

    // A stored text that is no output: no segment, no burner, "Build".
    settings().setValue("outputChoice", "xyz");
    s->refreshNow();
    // Closed so that the next sheet starts from the odd stored text.
    sheet.reset();
    s = open();
    EXPECT_EQ(markedOutput(s), std::nullopt);
    EXPECT_FALSE(shows(s, noBurner, Role::StaticText));
    EXPECT_TRUE(shows(s, "Build", Role::Button));

    // The segment, the keep box: written the moment they change.
    QTest::mouseClick(output(s, "Disc Folder Only"), Qt::LeftButton);
    // settings() makes a new object here, so this reads what was stored and not what the sheet
    // holds.
    EXPECT_EQ(settings().value("outputChoice").toString(), "folder");
    EXPECT_EQ(markedOutput(s), "Disc Folder Only");
    control<QCheckBox>(s, "Keep encoded files: rebuilds reuse every video and menu that has not changed", Role::CheckBox)
        ->click();
    EXPECT_TRUE(settings().value("keepWork").toBool());
    EXPECT_TRUE(text(s, "SD DVD · DVD-5 (4.7 GB)"));
    // The second audit runs only on failure, to print what the first one found.
    EXPECT_TRUE(uitest::auditAccessibility(s).isEmpty()) << uitest::auditAccessibility(s).join("\n").toStdString();
}

TEST_F(BuildSheetTest, AMissingFileRefusesAndShowLeadsToIt) {
    makeBuilder();
    makeProject(DiscFormat::dvd, false);
    ui::BuildSheet* s = open();
    // The premise of the test: without an error among the checks, the disabled button below would
    // prove nothing about the missing file.
    ASSERT_TRUE(ui::BuildSheetLogic::hasError(builder->checks()));
    EXPECT_FALSE(button(s, "Build")->isEnabled());
    auto icons = s->findChildren<QLabel*>("problemIcon");
    ASSERT_FALSE(icons.isEmpty());
    // The error row's octagon, in the theme's red.
    QLabel* icon = icons.front();
    const QImage drawn = uitest::grabbed(icon);
    // A count of pixels near the colour, not an exact match, because smoothed edges blend into the
    // background.
    EXPECT_GT(uitest::countNear(drawn, QColor(216, 57, 43)), 10);
    uitest::saveShot(s, "build-sheet-refused");

    // Return does nothing while the build cannot start.
    QTest::keyClick(s, Qt::Key_Return);
    EXPECT_FALSE(builder->running());

    const auto leads = uitest::controlsNamed(s, "Show", Role::Button);
    ASSERT_FALSE(leads.empty());
    QTest::mouseClick(leads.front(), Qt::LeftButton);
    // "Show" does two things: it selects the clip at fault and closes the sheet, so that the user
    // lands on it.
    EXPECT_EQ(model->selection(), Selection::media(clipID));
    EXPECT_FALSE(model->window().showBuild());
}

TEST_F(BuildSheetTest, FreeSpaceEqualToTheNeedIsEnough) {
    makeBuilder();
    makeProject();
    ui::BuildSheet* s = open();
    struct Case {
        std::int64_t free;
        bool enabled;
        QColor colour;
    };
    // The two sides of the limit: 5,000,000 bytes free for a need of 5,000,000 is enough, and one
    // byte less refuses the build.
    for (const Case& c : {Case{5'000'000, true, ui::secondaryText}, Case{4'999'999, false, ui::tamberRed}}) {
        QString said;
        // Setting the source makes the sheet ask it at once: button and label are read below
        // without a refreshNow(). The real estimate is kept except for the two sizes, and its text
        // is stored so that the label can be found by its exact words.
        s->setEstimateSource([&](OutputChoice output) {
            auto e = BuildController::estimate(*model, output);
            e->needBytes = 5'000'000;
            e->freeBytes = c.free;
            said = QString::fromStdString(e->text());
            return e;
        });
        EXPECT_EQ(button(s, "Build")->isEnabled(), c.enabled) << c.free;
        QLabel* estimate = text(s, said);
        EXPECT_EQ(estimate->palette().color(QPalette::WindowText), c.colour) << c.free;
        if (!c.enabled) {
            // The drive's thin strokes blend into the ground: red in hue, not full red. The
            // drive is the picture beside the estimate's words.
            QLabel* icon = nullptr;
            for (QLabel* beside : estimate->parentWidget()->findChildren<QLabel*>())
                if (beside != estimate) icon = beside;
            ASSERT_NE(icon, nullptr);
            const QImage drawn = uitest::grabbed(icon).convertToFormat(QImage::Format_RGB32);
            int reddish = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor p = drawn.pixelColor(x, y);
                    // Each comparison adds 0 or 1. A pixel of (216, 57, 43) counts, since 216 >
                    // 150, 57 < 70 and 43 < 60; an orange with green at 140 does not.
                    reddish += p.red() > 150 && p.green() < 70 && p.blue() < 60;
                }
            EXPECT_GT(reddish, 10);
        }
    }
}

TEST_F(BuildSheetTest, CheckAgainReadsTheFreeSpaceAgain) {
    makeBuilder();
    makeProject();
    ui::BuildSheet* s = open();
    // Captured by reference below, so changing it alters what the next estimate says.
    std::int64_t free = 1'000;
    QString said;
    s->setEstimateSource([&](OutputChoice output) {
        auto e = BuildController::estimate(*model, output);
        e->needBytes = 5'000'000;
        e->freeBytes = free;
        said = QString::fromStdString(e->text());
        return e;
    });
    ASSERT_FALSE(button(s, "Build")->isEnabled());
    free = 50'000'000; // the user freed some space
    // Asks the source again: 50,000,000 free now covers the 5,000,000 needed, where 1,000 did not.
    button(s, "Check Again")->click();
    waitUntil([&] { return !builder->checkingSound(); });
    s->refreshNow();
    EXPECT_TRUE(button(s, "Build")->isEnabled());
    EXPECT_EQ(text(s, said)->palette().color(QPalette::WindowText), ui::secondaryText);
}

TEST_F(BuildSheetTest, ARunningBuildItsLogCancelAndReopening) {
    settings().setValue("outputChoice", "image");
    // Waiting for the cancel keeps the build running for as long as the checks below need.
    makeBuilder({}, Author{10'000, true});
    makeProject();
    ui::BuildSheet* s = open();
    ASSERT_TRUE(button(s, "Build")->isEnabled());
    QTest::keyClick(s, Qt::Key_Return);
    ASSERT_TRUE(builder->running());

    // Ten thousand lines come at once; the window keeps turning.
    const auto stall = uitest::longestStall([&] {
        // Up to a minute for the lines to arrive; the rounds of events after it give the sheet its
        // chance to draw them inside the measured time.
        waitUntil([&] { return builder->log().size() >= 10'000; }, std::chrono::seconds(60));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    QPlainTextEdit* log = openLog(s);
    ASSERT_TRUE(waitUntil([&] { return log->document()->lastBlock().text() == "line 10000"; }));
    EXPECT_EQ(log->document()->blockCount(), 300);
    EXPECT_TRUE(shows(s, "Cancel Build", Role::Button));
    EXPECT_FALSE(shows(s, "Close", Role::Button));
    EXPECT_TRUE(shows(s, "Build progress", Role::ProgressBar));
    EXPECT_TRUE(text(s, "50 %"));
    EXPECT_FALSE(button(s, "Check Again")->isEnabled());
    EXPECT_FALSE(button(s, "Build")->isEnabled());
    uitest::saveShot(s, "build-sheet-running");

    // Escape is no way out while the build runs; the sheet opened again shows it running.
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_TRUE(model->window().showBuild());
    // A second sheet on the same builder shows the run at once, so the running state comes from
    // the builder and not from the sheet that started it.
    ui::BuildSheet again(*model, *builder);
    EXPECT_TRUE(shows(&again, "Cancel Build", Role::Button));
    EXPECT_TRUE(shows(&again, "Build progress", Role::ProgressBar));

    QTest::mouseClick(button(s, "Cancel Build"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !builder->running(); }));
    s->refreshNow();
    EXPECT_EQ(resultLine(s, "The build was cancelled.")->palette().color(QPalette::WindowText), ui::tamberRed);
    EXPECT_TRUE(shows(s, "Close", Role::Button));
    // The same key that was refused during the build closes the sheet now that it has ended.
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_FALSE(model->window().showBuild());
}

// Each run's result is told to assistive tools as it comes, the same sentence after a second run
// as well; the running sheet says it once.
TEST_F(BuildSheetTest, EachRunsResultIsToldAsItComes) {
    settings().setValue("outputChoice", "folder");
    makeBuilder();
    makeProject();
    ui::BuildSheet* s = open();
    // Made after the sheet has opened, so the counts begin with the first run.
    const uitest::HeardEvents heard;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QTest::mouseClick(button(s, "Build"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !builder->running(); }));
        s->refreshNow();
        ASSERT_TRUE(resultLine(s, QRegularExpression("^Disc folder ready\\.")));
        // Both counts are totals since the listening began, so they should be 1 after the first
        // run and 2 after the second. A higher number means the sentence was repeated within a
        // run.
        int told = 0, shown = 0;
        for (const std::string& name : heard.namesTold(QAccessible::StatusBar))
            told += name.starts_with("Disc folder ready.");
        for (const std::string& name : heard.notificationsShown(QAccessible::StatusBar))
            shown += name.starts_with("Disc folder ready.");
        EXPECT_EQ(told, run);
        EXPECT_EQ(shown, run);
    }
}

TEST_F(BuildSheetTest, AFolderBuildEndsGreenWithItsButtons) {
    settings().setValue("outputChoice", "folder");
    makeBuilder();
    makeProject();
    ui::BuildSheet* s = open();
    EXPECT_EQ(markedOutput(s), "Disc Folder Only");
    QTest::mouseClick(button(s, "Build"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !builder->running(); }));
    s->refreshNow();
    QLabel* result = resultLine(s, QRegularExpression("^Disc folder ready\\."));
    EXPECT_EQ(result->palette().color(QPalette::WindowText), ui::systemGreen);
    auto* bar = control<QProgressBar>(s, "Build progress", Role::ProgressBar);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The percentage goes away once the build is done, while the full bar stays.
    EXPECT_FALSE(shows(s, percent, Role::StaticText));
    QPushButton* report = button(s, "Show Report");
    QPushButton* reveal = button(s, "Show in Folder");
    EXPECT_FALSE(shows(s, "Burn Log", Role::Button));
    QTest::mouseClick(report, Qt::LeftButton);
    ASSERT_EQ(prompter.opened.size(), 1u);
    EXPECT_EQ(prompter.opened[0], *builder->reportPath());
    EXPECT_FALSE(shows(s, "Path", Role::EditableText));
    // Nothing here opens files: the sheet says so and gives the path to copy.
    prompter.opens = false;
    QTest::mouseClick(report, Qt::LeftButton);
    auto* path = control<QLineEdit>(s, "Path", Role::EditableText);
    EXPECT_TRUE(path->isReadOnly());
    EXPECT_EQ(path->text().toStdString(), builder->reportPath()->string());
    // The sentence names just the file; the field below it carries the whole path.
    const QString said = QStringLiteral("No application here could open \u201C%1\u201D; its path is below to copy.")
                             .arg(QString::fromStdString(builder->reportPath()->filename().string()));
    EXPECT_TRUE(text(s, said));
    prompter.opens = true;
    prompter.opened.clear();
    QTest::mouseClick(report, Qt::LeftButton);
    // The field is hidden again after a successful opening but still exists, so the pointer can be
    // used further down.
    EXPECT_FALSE(path->isVisible());
    EXPECT_TRUE(openLog(s)->isReadOnly());
    uitest::saveShot(s, "build-sheet");

    // Without a file manager on the bus the folder that holds the result opens; where nothing
    // opens it either, its path is offered to copy.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        QTest::mouseClick(reveal, Qt::LeftButton);
        // The report opened just above is entry 0, so the folder becomes entry 1.
        ASSERT_TRUE(waitUntil([&] { return prompter.opened.size() == 2; }));
        EXPECT_EQ(prompter.opened[1], builder->resultPath()->parent_path());
        prompter.opens = false;
        QTest::mouseClick(reveal, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return path->isVisible(); }));
        EXPECT_EQ(path->text().toStdString(), builder->resultPath()->parent_path().string());
        prompter.opens = true;
    }

    // "Burn Log" shows on "Burn to Disc" once earlier burns left their log.
    const fs::path burnLog = *model->buildFolder() / "Burn Log.txt";
    // Written before the output is switched, so the redraw on "Burn to Disc" finds it.
    test::writeFile(burnLog, "burned\n");
    QTest::mouseClick(output(s, "Burn to Disc"), Qt::LeftButton);
    s->refreshNow();
    // The list may hold one or two entries here, depending on whether the block above ran.
    prompter.opened.clear();
    QTest::mouseClick(button(s, "Burn Log"), Qt::LeftButton);
    ASSERT_EQ(prompter.opened.size(), 1u);
    EXPECT_EQ(prompter.opened[0], burnLog);
}

} // namespace
} // namespace tamber
