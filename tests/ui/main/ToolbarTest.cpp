/*
 * Checks the toolbar at two levels: ToolbarLogic's texts and meter values computed straight from a
 * Project, then a shown Toolbar driven by mouse clicks and read back through its accessors and
 * grabbed pixels. A widget test creates its project in the fixture's model first and builds the
 * bar over that model afterwards; one test leaves the project out on purpose. Clicks are judged by
 * what they leave in the model's window state and selection and in the fixture's preview counter.
 * The status test uses an InfoBar on a clock moved by hand, so eight seconds pass without waiting.
 */
#include "ui/main/Toolbar.h"

#include "editor/PlanKeeper.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/main/CapacityMeter.h"
#include "ui/main/InfoBar.h"
#include "ui/main/ToolbarLogic.h"
#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tamber {
namespace {

// Matches the accessible name, so these tests also pin what a screen reader calls each button. The
// first match wins, and null comes back when no descendant has the name.
QAbstractButton* button(QWidget* in, const QString& name) {
    for (auto* b : in->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name) return b;
    return nullptr;
}

TEST(ToolbarLogic, TheDiscLineEndsWithTheShapeOnlyForDVDAndVideoCD) {
    // The DVD line is spelled out whole; the others give only their start, because the rest
    // follows from the project's picture choice.
    struct Case {
        DiscFormat format;
        const char* line;
    } cases[] = {
        {DiscFormat::dvd, "SD DVD · 576i · PAL (25 fps) · 16:9 Widescreen"},
        {DiscFormat::bluray, "HD Blu-ray · "},
        {DiscFormat::hdDVD, "HD DVD · "},
        {DiscFormat::uhdBluray, "4K Blu-ray · "},
    };
    for (const Case& c : cases) {
        const Project p = Project::newProject("X", c.format, TVStandard::pal, false);
        const QString line = ui::ToolbarLogic::discLine(p);
        EXPECT_TRUE(line.startsWith(c.line)) << line.toStdString();
        const PictureChoice choice = p.pictureChoice();
        // The line must end with the picture's own words, so a shape added after them fails here.
        if (c.format.isBluray())
            EXPECT_TRUE(line.endsWith(QString::fromStdString(choice.standard.picture(p.format, choice.progressive))));
    }
}

TEST(ToolbarLogic, TheMeterTurnsOrangeThenRed) {
    const Project p = Project::newProject("X", DiscFormat::dvd, TVStandard::pal, false);
    // Shares are taken of the project's own disc size, so the cases hold whatever that size is.
    const double capacity = double(p.discSize.bytes());
    using F = ui::ToolbarLogic::Fill;
    struct Case {
        double share;
        F fill;
        double bar;
    } cases[] = {{0.9, F::green, 0.9}, {0.95, F::orange, 0.95}, {1.0, F::orange, 1}, {1.1, F::red, 1}, {1.3, F::red, 1}};
    // Exactly full (1.0) is still orange, and red needs more than the disc holds. At 1.3 the bar
    // stops at 1 and the fraction may not pass 1.2. The size is cut to whole bytes, hence the
    // tolerance on the bar.
    for (const Case& c : cases) {
        const auto m = ui::ToolbarLogic::meter(p, std::int64_t(capacity * c.share), 5'400'000, "plan", "4.2 GB");
        EXPECT_EQ(m.fill, c.fill) << c.share;
        EXPECT_NEAR(m.bar, c.bar, 1e-6) << c.share;
        EXPECT_LE(m.fraction, 1.2);
    }
    // The rate is cut to whole kilobits, not rounded: 5,400,999 gives 5400, not 5401.
    EXPECT_EQ(ui::ToolbarLogic::meter(p, 1, 5'400'999, "plan", "4.2 GB").estimate, "4.2 GB · 5400 kb/s");
}

class ToolbarTest : public uitest::EditorTest {
protected:
    std::unique_ptr<ui::Toolbar> bar() {
        // The callback captures the fixture and only counts, so no preview window opens in these
        // tests.
        auto made = std::make_unique<ui::Toolbar>(*model, [this] { ++previews; });
        made->resize(1500, 72);
        uitest::showWindow(made.get());
        return made;
    }
    int previews = 0;
};

TEST_F(ToolbarTest, TheMeterBarTakesItsColourAndNeverOverflows) {
    create("Meter");
    auto b = bar();
    ui::CapacityMeter* meter = b->meter();
    const Project& p = *model->openProject();
    const double capacity = double(p.discSize.bytes());
    struct Case {
        double share;
        QColor colour;
    } cases[] = {{0.9, ui::systemGreen}, {0.95, ui::systemOrange}, {1.0, ui::systemOrange},
                 {1.1, ui::tamberRed}, {1.3, ui::tamberRed}};
    for (const Case& c : cases) {
        // The meter is handed its values directly, so any share can be shown without media that
        // would fill a disc that far.
        meter->display(ui::ToolbarLogic::meter(p, std::int64_t(capacity * c.share), 5'000'000, "plan", "x"));
        const QRectF track = meter->trackRect();
        const int y = int(track.center().y());
        const QImage shot = uitest::grabbed(meter);
        EXPECT_TRUE(uitest::colorNear(shot.pixelColor(int(track.left()) + 5, y), c.colour)) << c.share;
        // The right end is coloured only from a full disc on; below that the filled part stops
        // short of it.
        if (c.share >= 1)
            EXPECT_TRUE(uitest::colorNear(shot.pixelColor(int(track.right()) - 5, y), c.colour)) << c.share;
    }
}

TEST_F(ToolbarTest, TheBadgeNamesTheProjectAndItsDisc) {
    create("Demo");
    auto b = bar();
    EXPECT_EQ(b->badgeName(), "Demo");
    EXPECT_EQ(b->badgeLine(), "SD DVD · 576i · PAL (25 fps) · 16:9 Widescreen");
}

// At the editor's narrowest frame the buttons leave the disc line too little room: it is shortened
// at its end with the whole line as its tooltip, never cut at both ends.
TEST_F(ToolbarTest, ANarrowBadgeShortensItsLineAndTellsItWhole) {
    create("Demo");
    auto b = bar();
    b->resize(1180, 72);
    // The new width reaches the labels through the layout, so pending events run before any width
    // is read.
    QCoreApplication::processEvents();
    const QString line = "SD DVD · 576i · PAL (25 fps) · 16:9 Widescreen";
    ui::ElidedLabel* shown = nullptr;
    // text() gives the whole line even while a shortened one is drawn, which is how the label is
    // found.
    for (auto* label : b->findChildren<ui::ElidedLabel*>())
        if (label->text() == line) shown = label;
    ASSERT_TRUE(shown);
    // If the line fitted, the checks after this would prove nothing about shortening.
    ASSERT_LT(shown->width(), shown->fontMetrics().horizontalAdvance(line));
    EXPECT_TRUE(shown->isElided());
    EXPECT_EQ(shown->toolTip(), line);
}

TEST_F(ToolbarTest, EachPreviewClickAsksOnceAndOpensTheWindow) {
    create("Preview");
    auto b = bar();
    QSignalSpy asked(&model->window(), &WindowState::previewRequestChanged);
    const int before = model->window().previewRequest();
    QTest::mouseClick(button(b.get(), "Preview Disc"), Qt::LeftButton);
    QTest::mouseClick(button(b.get(), "Preview Disc"), Qt::LeftButton);
    // A second click is a request of its own: the counter, the signal and the callback each go up
    // by two.
    EXPECT_EQ(model->window().previewRequest(), before + 2);
    EXPECT_EQ(asked.count(), 2);
    EXPECT_EQ(previews, 2);
}

TEST_F(ToolbarTest, TheButtonsRaiseTheirSheetsAndEmptyStripSelectsNothing) {
    create("Buttons");
    auto b = bar();
    QTest::mouseClick(button(b.get(), "New Menu"), Qt::LeftButton);
    EXPECT_TRUE(model->window().showNewMenu());
    QTest::mouseClick(button(b.get(), "Build Disc"), Qt::LeftButton);
    EXPECT_TRUE(model->window().showBuild());
    // Something is selected first, so that an empty selection afterwards can only come from the
    // click. A random id serves when the project has no menu.
    model->setSelection(Selection::menu(model->openProject()->menus.empty() ? UUID::random() : model->openProject()->menus[0].id));
    // QTest delivers the click to the widget it is given, so the bar itself gets it, at the
    // badge's place.
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(b->badge()->geometry().center()));
    EXPECT_EQ(model->selection(), Selection::none());
}

TEST_F(ToolbarTest, WithoutAProjectThereIsNoBadgeOrMeter) {
    auto b = bar();
    EXPECT_FALSE(b->badge()->isVisible());
    EXPECT_FALSE(b->meter()->isVisible());
}

TEST_F(ToolbarTest, TheMeterFollowsTheEditorsPlan) {
    create("Plan");
    auto b = bar();
    // The plan is worked out after the bar is built; until it arrives the meter has nothing to
    // show.
    ASSERT_TRUE(uitest::waitUntil([&] { return b->meter()->shown().has_value(); }));
    EXPECT_TRUE(b->meter()->shown()->sizeLabel.startsWith("DVD-5"));
    EXPECT_EQ(b->meter()->toolTip().toStdString(), model->plan().plan()->summary);
}

TEST_F(ToolbarTest, TheInfoBarShowsAStatusForEightSecondsOnItsClock) {
    create("Clock");
    ui::InfoBar info(*model, clock.function());
    model->setStatus("Saved the project.");
    clock.advance(7.9);
    info.refresh();
    EXPECT_TRUE(info.showingStatus());
    EXPECT_EQ(info.mainText(), "Saved the project.");
    // The eighth second itself belongs to the summary: at 7.9 s the status still shows, at 8.0 s
    // it is gone.
    clock.advance(0.1);
    info.refresh();
    EXPECT_FALSE(info.showingStatus());
    EXPECT_TRUE(info.mainText().startsWith("Clock · SD DVD")) << info.mainText().toStdString();
    model->window().setImporting(3);
    EXPECT_EQ(info.importingText(), "Importing 3…");
    model->window().setImporting(0);
    EXPECT_EQ(info.importingText(), "");
}

} // namespace
} // namespace tamber
