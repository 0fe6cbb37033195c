/*
 * Drives the whole main view over a real editor model and reads the outcome back from its widgets,
 * the window state, the stored settings and the status text. A test prepares a project where it
 * needs one, builds the view at 1500 × 940, then sends it Qt events or sets window flags. The
 * sizes expected here are the figures that the rules in MainViewLogic give for that window. The
 * last test opens a project while its probes are slow and measures how long the event loop is
 * held.
 */
#include "ui/main/MainView.h"

#include "editor/BuildController.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/main/CapacityMeter.h"
#include "ui/canvas/MenuCanvas.h"
#include "ui/main/InfoBar.h"
#include "ui/main/SaveProjectButton.h"
#include "ui/main/SelectionPane.h"
#include "ui/main/SheetHost.h"
#include "ui/main/SplitHandle.h"
#include "ui/main/Toolbar.h"
#include "ui/widgets/EditorSettings.h"

#include <QDialog>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

// Holds what the view needs beyond the model: the build controller and a counter for the callback.
// Views are locals of the tests, so they are gone before these members are.
class MainViewTest : public uitest::EditorTest {
protected:
    std::unique_ptr<ui::MainView> view(bool show = true) {
        // The callback captures this fixture, so a view must not outlive the test that made it.
        auto made = std::make_unique<ui::MainView>(*model, builder, [this] { ++previews; });
        made->resize(1500, 940);
        if (show) uitest::showWindow(made.get());
        return made;
    }
    // What the window system sends a widget the pointer moves onto.
    static void enter(QWidget* region) {
        // The event carries the same point three times: in the region, in its window and on the
        // screen. It is sent straight to the region, so the real pointer's place plays no part.
        const QPointF at = region->rect().center();
        QEnterEvent event(at, region->mapTo(region->window(), at), region->mapToGlobal(at));
        QCoreApplication::sendEvent(region, &event);
    }
    // Plays both halves of a drag, the entering and the drop, at the middle of the target. The
    // drop is sent even if the entering was refused, so the target's drop handling has to turn
    // away unwanted data by itself. The data lives on the stack, which is enough because sendEvent
    // returns only after the event has been handled.
    void drop(QWidget* target, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent entering(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &entering);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    BuildController builder;
    int previews = 0;
};

TEST_F(MainViewTest, TheDefaultWindowGivesTheRulesFigures) {
    create("Layout");
    auto v = view();
    EXPECT_EQ(v->columnsRow()->height(), 822);
    EXPECT_EQ(v->columnsRow()->width(), 1484);
    // 0.24 × 822 is 197.28, so the automatic height stops at its cap of 170.
    EXPECT_EQ(v->timeline()->height(), 170);
    EXPECT_EQ(v->splitHandle()->height(), 9);
    // The timeline and the 9 pixel handle come off the row's height, and the viewer gets the
    // remaining 643.
    EXPECT_EQ(v->viewer()->height(), 822 - 170 - 9);
    EXPECT_EQ(v->leftColumn()->width(), 210);
    EXPECT_EQ(v->saveButton()->width(), 168);
    EXPECT_EQ(v->infoBar()->height(), 30);
    EXPECT_EQ(v->toolbar()->height(), 72);
    // The exact width follows the inspector's texts, so only its range is fixed: the floor of 260
    // up to a fifth of the row, 296.8 rounded to 297.
    EXPECT_GE(v->inspector()->width(), 260);
    EXPECT_LE(v->inspector()->width(), 297);
    EXPECT_GE(v->viewer()->width(), 560);
}

// With no names or texts to fit, both side columns rest on their least widths.
TEST_F(MainViewTest, WithoutAProjectTheSideColumnsAre210And260) {
    auto v = view();
    EXPECT_EQ(v->leftColumn()->width(), 210);
    EXPECT_EQ(v->inspector()->width(), 260);
    EXPECT_FALSE(v->saveButton()->isEnabled());
    EXPECT_FALSE(v->toolbar()->badge()->isVisible());
}

TEST_F(MainViewTest, TheHandleDragsAndADoubleClickGoesBackToAutomatic) {
    create("Drag");
    // 0 stands for the automatic height. It is set before the view is made, so the drag starts
    // from 170.
    ui::EditorSettings::setTimelineHeight(0);
    auto v = view();
    ui::SplitHandle* handle = v->splitHandle();
    // The handle moves up under the pointer as the timeline grows: the pointer is placed on the
    // screen, which stays.
    const QPoint start = handle->mapToGlobal(handle->rect().center());
    // Maps the screen point back on each call, because the handle has moved since the last one.
    // Once it has followed the first 20 pixels, the point 50 above the start lies only 30 above
    // its centre.
    auto at = [&](int dy) { return handle->mapFromGlobal(start + QPoint(0, dy)); };
    QTest::mousePress(handle, Qt::LeftButton, {}, at(0));
    QTest::mouseMove(handle, at(-20));
    QTest::mouseMove(handle, at(-50));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(-50));
    // 50 up from 170 gives 220, well under the row's limit of 822 − 269 = 553.
    EXPECT_EQ(ui::EditorSettings::timelineHeight(), 220);
    EXPECT_EQ(v->timeline()->height(), 220);

    // Signals a drag of 2000 downwards, far more than the timeline has to give, so the height
    // stops at the floor of 120.
    emit handle->changed(2000);
    emit handle->ended();
    EXPECT_EQ(ui::EditorSettings::timelineHeight(), 120);
    EXPECT_EQ(v->timeline()->height(), 120);

    QTest::mouseDClick(v->splitHandle(), Qt::LeftButton, {}, v->splitHandle()->rect().center());
    // The double click stores 0 again rather than 170, so the height goes on following the window.
    EXPECT_EQ(ui::EditorSettings::timelineHeight(), 0);
    EXPECT_EQ(v->timeline()->height(), 170);
}

TEST_F(MainViewTest, DroppedFilesReachTheImportInNameOrder) {
    create("Drops");
    auto v = view();
    QSignalSpy dropped(v.get(), &ui::MainView::filesDropped);
    const fs::path d = dir.path();
    auto url = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((d / name).string())); };
    // Mixes cases, a two-digit number and a web address. The order expected ignores case and
    // compares numbers by value: 1, 2, 10. Plain character order would put both capitals first,
    // and 10 before 2. The web address is left out and does not spoil the drop.
    drop(v.get(), {url("Clip 10.mov"), url("clip 1.mov"), QUrl("http://example.com/x.mov"), url("Clip 2.mov")});
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][0].value<std::vector<fs::path>>(),
              (std::vector<fs::path>{d / "clip 1.mov", d / "Clip 2.mov", d / "Clip 10.mov"}));

    // Web addresses alone are no file drop: refused, nothing imported.
    drop(v.get(), {QUrl("https://example.com/only.mov")});
    EXPECT_EQ(dropped.count(), 1);
}

TEST_F(MainViewTest, DroppedSoundsAreTurnedAwayInNameOrder) {
    create("Sounds");
    auto v = view();
    const fs::path d = dir.path();
    auto url = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((d / name).string())); };
    drop(v.get(), {url("Take 10.wav"), url("take 1.wav"), url("Take 2.wav")});
    // The first 43 characters end just after the third "Take ", which is enough to show the order
    // 1, 2, 10 without depending on how the message goes on.
    EXPECT_EQ(model->status().substr(0, 43), "Not imported: take 1.wav, Take 2.wav, Take ");
}

TEST_F(MainViewTest, OurOwnTextPayloadsAreNotFileDrops) {
    create("Text");
    auto v = view();
    QSignalSpy dropped(v.get(), &ui::MainView::filesDropped);
    QMimeData data;
    // Text without URLs, so neither the entering nor the drop may count as files.
    data.setText(QStringLiteral("tamber-media:0F0E0D0C-0B0A-0908-0706-050403020100"));
    QDragEnterEvent entering(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v.get(), &entering);
    EXPECT_FALSE(entering.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v.get(), &event);
    EXPECT_EQ(dropped.count(), 0);
}

TEST_F(MainViewTest, PointerRegionsSetTheInfoAreaOnlyOnEntering) {
    create("Regions");
    auto v = view();
    QSignalSpy changes(&model->window(), &WindowState::infoAreaChanged);
    enter(v->mediaPane());
    EXPECT_EQ(model->window().infoArea(), InfoArea::media);
    enter(v->infoBar());
    EXPECT_EQ(model->window().infoArea(), InfoArea::media);
    enter(v->splitHandle());
    EXPECT_EQ(model->window().infoArea(), InfoArea::media);
    enter(v->timeline());
    EXPECT_EQ(model->window().infoArea(), InfoArea::timeline);
    enter(v->inspector());
    EXPECT_EQ(model->window().infoArea(), InfoArea::inspector);
    enter(v->toolbar());
    EXPECT_EQ(model->window().infoArea(), InfoArea::toolbar);
    // Six regions were entered but only four changes came: the info bar and the split handle leave
    // the area as it was, so text being read there stays put.
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(MainViewTest, EachSheetOpensWindowModalWhileItsFlagIsSet) {
    create("Sheets");
    auto v = view();
    WindowState& window = model->window();
    struct Case {
        ui::Sheet sheet;
        std::function<void(bool)> set;
        std::function<bool()> flag;
    } cases[] = {
        {ui::Sheet::build, [&](bool b) { window.setShowBuild(b); }, [&] { return window.showBuild(); }},
        {ui::Sheet::newMenu, [&](bool b) { window.setShowNewMenu(b); }, [&] { return window.showNewMenu(); }},
        {ui::Sheet::slideshowImport, [&](bool b) { window.setShowSlideshowImport(b); },
         [&] { return window.showSlideshowImport(); }},
        {ui::Sheet::changeType, [&](bool b) { window.setShowChangeType(b); }, [&] { return window.showChangeType(); }},
        {ui::Sheet::connections, [&](bool b) { window.setShowConnections(b); },
         [&] { return window.showConnections(); }},
    };
    // Every sheet goes through the same round twice, closed once by the keyboard and once by its
    // flag. The sheet has to be gone after each, or the next opening would prove nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::SheetHost::title(c.sheet).toStdString());
        EXPECT_EQ(v->sheets()->sheet(c.sheet), nullptr);
        c.set(true);
        QDialog* sheet = v->sheets()->sheet(c.sheet);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), v->window());
        // Escape dismisses it, and the flag follows.
        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_FALSE(c.flag());
        EXPECT_EQ(v->sheets()->sheet(c.sheet), nullptr);
        // The flag cleared from elsewhere closes it too.
        c.set(true);
        ASSERT_NE(v->sheets()->sheet(c.sheet), nullptr);
        c.set(false);
        EXPECT_EQ(v->sheets()->sheet(c.sheet), nullptr);
    }
}

TEST_F(MainViewTest, PanesCanBePutInTheirPlaces) {
    create("Slots");
    auto v = view();
    auto* media = new QWidget;
    // The timeline and media slots take a new widget while the view is showing. The sizes and the
    // pointer tracking must pass to the newcomer, which the checks below confirm.
    v->setMediaPane(media);
    EXPECT_EQ(v->mediaPane(), media);
    EXPECT_EQ(media->minimumHeight(), 200);
    auto* timeline = new QWidget;
    v->setTimeline(timeline);
    EXPECT_EQ(timeline->height(), 170);
    enter(media);
    EXPECT_EQ(model->window().infoArea(), InfoArea::media);
    enter(timeline);
    EXPECT_EQ(model->window().infoArea(), InfoArea::timeline);
}

TEST_F(MainViewTest, TheFramePassesTheAccessibilityAudit) {
    create("Audit");
    auto v = view();
    EXPECT_EQ(uitest::auditAccessibility(v.get()).join("\n").toStdString(), "");
    uitest::saveShot(v.get(), "main-view");
}

TEST_F(MainViewTest, OpeningDemoWithASlowProbeNeverHoldsTheWindow) {
    const fs::path demo = uitest::demoProject(dir.path());
    // Comes after the demo project is made, so making it is not slowed, and before the view, so
    // the view is destroyed first.
    const uitest::SlowTools slow(std::chrono::seconds(3));
    std::unique_ptr<ui::MainView> v;
    // Opening the document, building the window over it and drawing the meter while the
    // probes wait.
    const auto opening = uitest::longestStall([&] { model->open(demo); });
    const auto showing = uitest::longestStall([&] { v = view(); });
    const auto drawing = uitest::longestStall([&] {
        // Each repaint draws at once, and the events handled in between let the meter react to
        // whatever has arrived meanwhile.
        for (int i = 0; i < 20; ++i) {
            v->toolbar()->meter()->repaint();
            QCoreApplication::processEvents();
        }
    });
    // 200 milliseconds against probes of 3 seconds: waiting for a single probe in any of the three
    // steps would go far over the limit.
    EXPECT_TRUE(uitest::turnsUnder(opening, std::chrono::milliseconds(200)));
    EXPECT_TRUE(uitest::turnsUnder(showing, std::chrono::milliseconds(200)));
    EXPECT_TRUE(uitest::turnsUnder(drawing, std::chrono::milliseconds(200)));
    EXPECT_EQ(v->toolbar()->badgeName(), "Demo");
    EXPECT_EQ(v->toolbar()->badgeLine(), "SD DVD · 576i · PAL (25 fps) · 16:9 Widescreen");
    // The meter has no figure until the probes have answered. Waiting for it makes the audits and
    // the picture below see the finished window.
    ASSERT_TRUE(uitest::waitUntil([&] { return v->toolbar()->meter()->shown().has_value(); }));
    EXPECT_EQ(uitest::auditAccessibility(v.get()).join("\n").toStdString(), "");
    // The menu canvas draws no ring of its own: the element the keys are on shows its handles.
    const auto canvases = v->findChildren<ui::MenuCanvas*>();
    EXPECT_EQ(uitest::auditFocusMarks(v.get(), {canvases.begin(), canvases.end()}).join("\n").toStdString(), "");
    uitest::saveShot(v.get(), "main-view-demo");
}

} // namespace
} // namespace tamber
