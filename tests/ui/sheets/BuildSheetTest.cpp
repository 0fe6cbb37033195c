// The Build Disc sheet over a real build controller whose drives and disc kind are stand-ins.
#include "ui/sheets/BuildSheet.h"

#include "editor/AppModel.h"
#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/HeardEvents.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/sheets/BuildSheetLogic.h"
#include "ui/sheets/BurnerChoice.h"
#include "ui/sheets/Segments.h"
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

QSettings settings() { return QSettings(QStringLiteral("Tamber"), QStringLiteral("Tamber")); }

// An author that logs `lines` lines at once, then waits for the cancel when told, else makes a
// small disc folder.
struct Author {
    int lines = 0;
    bool waitForCancel = false;
    BuildController::Made operator()(BuildContext& ctx, std::int64_t) const {
        ctx.progress("Encoding the titles", 0.5);
        for (int i = 1; i <= lines; ++i) ctx.log("line " + std::to_string(i));
        if (waitForCancel) {
            while (!ctx.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            throw BuildError::cancelled();
        }
        BuildController::Made made;
        made.folder = ctx.inputs.output;
        fs::create_directories(ctx.inputs.output / "VIDEO_TS");
        const fs::path file = ctx.inputs.output / "VIDEO_TS" / "VIDEO_TS.IFO";
        test::writeFile(file, std::string(4096, 'x'));
        made.files.push_back({{"VIDEO_TS", "VIDEO_TS.IFO"}, file, 4096});
        made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
        ctx.progress("Encoding the titles", 1);
        return made;
    }
};

class BuildSheetTest : public uitest::EditorTest {
protected:
    void TearDown() override {
        sheet.reset();
        if (builder) {
            builder->cancel();
            waitUntil([&] { return !builder->running(); });
        }
    }
    void makeBuilder(std::vector<Burner> drives = {}, Author author = {}) {
        BuildController::Steps steps;
        steps.listDrives = [drives](ProcessRegistry&) { return drives; };
        DiscKind kind;
        kind.author = author;
        kind.check = [](const DiscKind::Made&, DiscCheck::Report&, const BuildContext&) {};
        kind.report = [](const fs::path&, DiscReport::Lines&) {};
        steps.kind = kind;
        steps.soundChecks = [](const Project&) { return std::vector<BuildController::SoundCheck>{}; };
        builder = std::make_unique<BuildController>(steps);
    }
    // A saved project with one video whose file is there (or not).
    void makeProject(DiscFormat format = DiscFormat::dvd, bool fileThere = true) {
        create("Trip " + std::to_string(++projects), format);
        const fs::path clip = dir / "clip.mov";
        if (fileThere) test::writeFile(clip, "not really a video");
        Project p = *model->openProject();
        MediaItem item;
        item.name = "Clip";
        item.path = clip.string();
        item.info.duration = 2;
        item.info.fps = 25;
        p.media = {item};
        model->setProject(p);
        clipID = item.id;
    }
    ui::BuildSheet* open() {
        model->window().setShowBuild(true);
        sheet = std::make_unique<ui::BuildSheet>(*model, *builder);
        uitest::showWindow(sheet.get());
        waitUntil([&] { return !builder->checkingSound(); });
        QCoreApplication::processEvents();
        sheet->refreshNow();
        return sheet.get();
    }
    std::unique_ptr<BuildController> builder;
    std::unique_ptr<ui::BuildSheet> sheet;
    UUID clipID;
    int projects = 0;
};

TEST_F(BuildSheetTest, InjectedBurners) {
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
        ASSERT_TRUE(waitUntil([&] { return builder->drives().size() == c.drives.size(); }));
        s->refreshNow();
        ui::BurnerChoice* burner = s->burnerChoice();
        EXPECT_TRUE(burner->isVisible());
        EXPECT_EQ(burner->picker()->button()->text(), c.shown);
        EXPECT_EQ(burner->message()->isVisible(), !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(burner->message()->text(), c.message);
            EXPECT_EQ(burner->message()->palette().color(QPalette::WindowText), c.colour);
        }
        EXPECT_EQ(s->buildButton()->accessibleName(), "Build & Burn");
        EXPECT_EQ(s->buildButton()->text(), "Build && Burn"); // shown with its ampersand
        EXPECT_TRUE(s->buildButton()->isEnabled());
        // Showing a drive chooses nothing: the stored one stays until a row is picked.
        EXPECT_EQ(settings().value("burner").toString().toStdString(), c.stored);
        uitest::saveShot(s, "build-sheet-burner-" + std::to_string(&c - cases.data()));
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
    const auto rows = s->burnerChoice()->picker()->button()->menu()->actions();
    for (int i = 0; i < 3; ++i) s->refreshNow();
    EXPECT_EQ(s->burnerChoice()->picker()->button()->menu()->actions(), rows);
    s->burnerChoice()->picker()->button()->menu()->actions()[1]->trigger();
    EXPECT_EQ(settings().value("burner").toString(), "dvd0");
    s->refreshNow();
    EXPECT_FALSE(s->burnerChoice()->message()->isVisible());
}

TEST_F(BuildSheetTest, NoDrivesAndStoredOutputs) {
    settings().setValue("outputChoice", "burn");
    makeBuilder();
    makeProject();
    ui::BuildSheet* s = open();
    EXPECT_TRUE(s->burnerChoice()->noDrive()->isVisible());
    EXPECT_EQ(s->burnerChoice()->noDrive()->text(), "No disc burner found. Connect one (any USB burner).");
    EXPECT_FALSE(s->burnerChoice()->picker()->isVisible());

    // A stored text that is no output: no segment, no burner, "Build".
    settings().setValue("outputChoice", "xyz");
    s->refreshNow();
    sheet.reset();
    s = open();
    EXPECT_EQ(s->outputControl()->marked(), std::nullopt);
    EXPECT_FALSE(s->burnerChoice()->isVisible());
    EXPECT_EQ(s->buildButton()->accessibleName(), "Build");

    // The segment, the keep box: written the moment they change.
    QTest::mouseClick(s->outputControl()->segment(2), Qt::LeftButton);
    EXPECT_EQ(settings().value("outputChoice").toString(), "folder");
    EXPECT_EQ(s->outputControl()->marked(), 2);
    s->keepBox()->click();
    EXPECT_TRUE(settings().value("keepWork").toBool());
    EXPECT_TRUE(s->kindLine()->text() == "SD DVD · DVD-5 (4.7 GB)") << s->kindLine()->text().toStdString();
    EXPECT_TRUE(uitest::auditAccessibility(s).isEmpty()) << uitest::auditAccessibility(s).join("\n").toStdString();
}

TEST_F(BuildSheetTest, AMissingFileRefusesAndShowLeadsToIt) {
    makeBuilder();
    makeProject(DiscFormat::dvd, false);
    ui::BuildSheet* s = open();
    ASSERT_TRUE(ui::BuildSheetLogic::hasError(builder->checks()));
    EXPECT_FALSE(s->buildButton()->isEnabled());
    auto icons = s->problemList()->findChildren<QLabel*>("problemIcon");
    ASSERT_FALSE(icons.isEmpty());
    // The error row's octagon, in the theme's red.
    QLabel* icon = icons.front();
    const QImage drawn = uitest::grabbed(icon);
    EXPECT_GT(uitest::countNear(drawn, QColor(216, 57, 43)), 10);
    uitest::saveShot(s, "build-sheet-refused");

    // Return does nothing while the build cannot start.
    QTest::keyClick(s, Qt::Key_Return);
    EXPECT_FALSE(builder->running());

    auto shows = s->problemList()->findChildren<ui::NavyButton*>();
    ASSERT_FALSE(shows.isEmpty());
    EXPECT_EQ(shows.front()->accessibleName(), "Show");
    QTest::mouseClick(shows.front(), Qt::LeftButton);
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
    for (const Case& c : {Case{5'000'000, true, ui::secondaryText}, Case{4'999'999, false, ui::tamberRed}}) {
        s->setEstimateSource([&](OutputChoice output) {
            auto e = BuildController::estimate(*model, output);
            e->needBytes = 5'000'000;
            e->freeBytes = c.free;
            return e;
        });
        EXPECT_EQ(s->buildButton()->isEnabled(), c.enabled) << c.free;
        EXPECT_EQ(s->estimateText()->palette().color(QPalette::WindowText), c.colour) << c.free;
        if (!c.enabled) {
            // The drive's thin strokes blend into the ground: red in hue, not full red.
            const QImage drawn = uitest::grabbed(s->estimateIcon()).convertToFormat(QImage::Format_RGB32);
            int reddish = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor p = drawn.pixelColor(x, y);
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
    std::int64_t free = 1'000;
    s->setEstimateSource([&](OutputChoice output) {
        auto e = BuildController::estimate(*model, output);
        e->needBytes = 5'000'000;
        e->freeBytes = free;
        return e;
    });
    ASSERT_FALSE(s->buildButton()->isEnabled());
    free = 50'000'000; // the user freed some space
    for (QPushButton* button : s->findChildren<QPushButton*>())
        if (button->accessibleName() == "Check Again" || button->text() == "Check Again") button->click();
    waitUntil([&] { return !builder->checkingSound(); });
    s->refreshNow();
    EXPECT_TRUE(s->buildButton()->isEnabled());
    EXPECT_EQ(s->estimateText()->palette().color(QPalette::WindowText), ui::secondaryText);
}

TEST_F(BuildSheetTest, ARunningBuildItsLogCancelAndReopening) {
    settings().setValue("outputChoice", "image");
    makeBuilder({}, Author{10'000, true});
    makeProject();
    ui::BuildSheet* s = open();
    ASSERT_TRUE(s->buildButton()->isEnabled());
    QTest::keyClick(s, Qt::Key_Return);
    ASSERT_TRUE(builder->running());

    // Ten thousand lines come at once; the window keeps turning.
    const auto stall = uitest::longestStall([&] {
        waitUntil([&] { return builder->log().size() >= 10'000; }, std::chrono::seconds(60));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    ASSERT_TRUE(waitUntil([&] { return s->logView()->document()->lastBlock().text() == "line 10000"; }));
    EXPECT_EQ(s->logView()->document()->blockCount(), 300);
    EXPECT_TRUE(s->cancelButton()->isVisible());
    EXPECT_FALSE(s->closeButton()->isVisible());
    EXPECT_TRUE(s->progressBlock()->isVisible());
    EXPECT_EQ(s->percentLabel()->text(), "50 %");
    EXPECT_FALSE(s->checkAgainButton()->isEnabled());
    EXPECT_FALSE(s->buildButton()->isEnabled());
    s->logToggle()->click();
    uitest::saveShot(s, "build-sheet-running");

    // Escape is no way out while the build runs; the sheet opened again shows it running.
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_TRUE(model->window().showBuild());
    ui::BuildSheet again(*model, *builder);
    EXPECT_TRUE(again.cancelButton()->isVisibleTo(&again));
    EXPECT_TRUE(again.progressBlock()->isVisibleTo(&again));

    QTest::mouseClick(s->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !builder->running(); }));
    s->refreshNow();
    EXPECT_EQ(s->resultLabel()->text(), "The build was cancelled.");
    EXPECT_EQ(s->resultLabel()->palette().color(QPalette::WindowText), ui::tamberRed);
    EXPECT_TRUE(s->closeButton()->isVisible());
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
    const uitest::HeardEvents heard;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QTest::mouseClick(s->buildButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !builder->running(); }));
        s->refreshNow();
        ASSERT_TRUE(s->resultLabel()->text().startsWith("Disc folder ready.")) << s->resultLabel()->text().toStdString();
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
    EXPECT_EQ(s->outputControl()->marked(), 2);
    QTest::mouseClick(s->buildButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !builder->running(); }));
    s->refreshNow();
    ASSERT_TRUE(s->resultLabel()->text().startsWith("Disc folder ready.")) << s->resultLabel()->text().toStdString();
    EXPECT_EQ(s->resultLabel()->palette().color(QPalette::WindowText), ui::systemGreen);
    EXPECT_EQ(s->bar()->value(), s->bar()->maximum());
    EXPECT_FALSE(s->percentLabel()->isVisible());
    EXPECT_TRUE(s->reportButton()->isVisible());
    EXPECT_TRUE(s->revealButton()->isVisible());
    EXPECT_EQ(s->revealButton()->text(), "Show in Folder");
    EXPECT_FALSE(s->burnLogButton()->isVisible());
    QTest::mouseClick(s->reportButton(), Qt::LeftButton);
    ASSERT_EQ(prompter.opened.size(), 1u);
    EXPECT_EQ(prompter.opened[0], *builder->reportPath());
    QLineEdit* path = nullptr;
    for (QLineEdit* field : s->findChildren<QLineEdit*>())
        if (field->accessibleName() == "Path") path = field;
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->isVisible());
    // Nothing here opens files: the sheet says so and gives the path to copy.
    prompter.opens = false;
    QTest::mouseClick(s->reportButton(), Qt::LeftButton);
    EXPECT_TRUE(path->isVisible());
    EXPECT_TRUE(path->isReadOnly());
    EXPECT_EQ(path->text().toStdString(), builder->reportPath()->string());
    const QString said = QStringLiteral("No application here could open \u201C%1\u201D; its path is below to copy.")
                             .arg(QString::fromStdString(builder->reportPath()->filename().string()));
    bool told = false;
    for (QLabel* label : s->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == said) told = true;
    EXPECT_TRUE(told) << said.toStdString();
    prompter.opens = true;
    prompter.opened.clear();
    QTest::mouseClick(s->reportButton(), Qt::LeftButton);
    EXPECT_FALSE(path->isVisible());
    s->logToggle()->click();
    EXPECT_TRUE(s->logView()->isVisible());
    EXPECT_TRUE(s->logView()->isReadOnly());
    uitest::saveShot(s, "build-sheet");

    // Without a file manager on the bus the folder that holds the result opens; where nothing
    // opens it either, its path is offered to copy.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        QTest::mouseClick(s->revealButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return prompter.opened.size() == 2; }));
        EXPECT_EQ(prompter.opened[1], builder->resultPath()->parent_path());
        prompter.opens = false;
        QTest::mouseClick(s->revealButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return path->isVisible(); }));
        EXPECT_EQ(path->text().toStdString(), builder->resultPath()->parent_path().string());
        prompter.opens = true;
    }

    // "Burn Log" shows on "Burn to Disc" once earlier burns left their log.
    const fs::path burnLog = *model->buildFolder() / "Burn Log.txt";
    test::writeFile(burnLog, "burned\n");
    QTest::mouseClick(s->outputControl()->segment(0), Qt::LeftButton);
    s->refreshNow();
    EXPECT_TRUE(s->burnLogButton()->isVisible());
    prompter.opened.clear();
    QTest::mouseClick(s->burnLogButton(), Qt::LeftButton);
    ASSERT_EQ(prompter.opened.size(), 1u);
    EXPECT_EQ(prompter.opened[0], burnLog);
}

} // namespace
} // namespace tamber
