// The connections sheet over a project with a menu nothing leads to and a broken button.
#include "ui/sheets/ConnectionsSheet.h"

#include "editor/AppModel.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/theme/Colors.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tamber {
namespace {

QLabel* count(QWidget* sheet, const QString& words) {
    return uitest::control<QLabel>(sheet, words, QAccessible::StaticText);
}
QCheckBox* problemsOnly(QWidget* sheet) {
    return uitest::control<QCheckBox>(sheet, "Show only problems", QAccessible::CheckBox);
}

namespace fs = std::filesystem;

class ConnectionsSheetTest : public uitest::EditorTest {
protected:
    // Main leads to the video; Lonely, which nothing leads to, has a good button and a broken one.
    void makeProject() {
        create("Links");
        Project p = *model->openProject();
        test::writeFile(dir / "clip.mov", "x");
        MediaItem video;
        video.name = "Clip";
        video.path = (dir / "clip.mov").string();
        video.info.duration = 60;
        video.chapters = {Chapter{UUID::random(), 30, "Middle"}};
        DiscMenu main, lonely;
        main.name = "Main";
        MenuButton play;
        play.name = "Play";
        play.target = PlayTarget::media(video.id);
        main.buttons = {play};
        lonely.name = "Lonely";
        MenuButton back, broken;
        back.name = "Back";
        back.target = PlayTarget::menu(main.id);
        broken.name = "Broken";
        broken.target = PlayTarget::media(UUID::random());
        lonely.buttons = {back, broken};
        p.media = {video};
        p.menus = {main, lonely};
        model->setProject(p);
        lonelyID = lonely.id;
        videoID = video.id;
    }
    std::unique_ptr<ui::ConnectionsSheet> open() {
        model->window().setShowConnections(true);
        auto sheet = std::make_unique<ui::ConnectionsSheet>(*model);
        uitest::showWindow(sheet.get());
        return sheet;
    }
    // The buttons of a made group: its header first, then its rows.
    static std::vector<QAbstractButton*> lines(QWidget* group) {
        std::vector<QAbstractButton*> found;
        for (QObject* child : group->children())
            if (auto* b = qobject_cast<QAbstractButton*>(child)) found.push_back(b);
        return found;
    }
    QWidget* group(ui::ConnectionsSheet& sheet, const QString& title) {
        for (QWidget* g : sheet.madeGroups())
            if (lines(g).front()->accessibleName() == title) return g;
        return nullptr;
    }
    UUID lonelyID, videoID;
};

TEST_F(ConnectionsSheetTest, CountProblemsOnlyAndClicks) {
    makeProject();
    auto sheet = open();
    EXPECT_EQ(count(sheet.get(), "2 to look at")->palette().color(QPalette::WindowText), ui::systemOrange);
    EXPECT_EQ(sheet->size(), QSize(620, 600));
    EXPECT_TRUE(uitest::auditAccessibility(sheet.get()).isEmpty())
        << uitest::auditAccessibility(sheet.get()).join("\n").toStdString();
    uitest::saveShot(sheet.get(), "connections-sheet");
    // The note of a menu nothing leads to, drawn in orange; the broken target in red.
    for (QLabel* l : sheet->findChildren<QLabel*>()) {
        if (l->text() == "nothing leads to this menu")
            EXPECT_GT(uitest::countNear(uitest::grabbed(l), ui::systemOrange, 12), 5);
        if (l->text() == "Play: (missing)") EXPECT_GT(uitest::countNear(uitest::grabbed(l), ui::tamberRed, 12), 5);
    }

    // Only the problem group stays, whole: its good row too.
    problemsOnly(sheet.get())->click();
    ASSERT_EQ(sheet->shownGroupCount(), 1u);
    QWidget* lonely = group(*sheet, "Lonely");
    ASSERT_TRUE(lonely);
    const auto rows = lines(lonely);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1]->accessibleName().startsWith("Back"));
    EXPECT_TRUE(rows[2]->accessibleName().startsWith("Broken"));
    problemsOnly(sheet.get())->click();
    EXPECT_GT(sheet->shownGroupCount(), 1u);

    // A row without a selection cannot be pressed (the video's chapter count).
    QWidget* clip = group(*sheet, "Clip");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(lines(clip)[1]->isEnabled());
    EXPECT_TRUE(lines(clip)[1]->accessibleName().startsWith("Chapters"));

    // Return closes, the selection as it was.
    model->setSelection(Selection::media(videoID));
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_FALSE(model->window().showConnections());
    EXPECT_EQ(model->selection(), Selection::media(videoID));

    // A row with a selection selects it and closes.
    sheet = open();
    QTest::mouseClick(lines(group(*sheet, "Lonely"))[0], Qt::LeftButton);
    EXPECT_EQ(model->selection(), Selection::menu(lonelyID));
    EXPECT_FALSE(model->window().showConnections());
}

// In the real window the sheet's content is put into a dialog after it is made: the count keeps
// its colour there, as drawn, not only in its palette.
TEST_F(ConnectionsSheetTest, TheCountIsDrawnInItsColourInsideTheSheetWindow) {
    makeProject();
    model->window().setShowConnections(true);
    auto* sheet = new ui::ConnectionsSheet(*model);
    QDialog dialog;
    auto* fill = new QVBoxLayout(&dialog);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(sheet);
    uitest::showWindow(&dialog);
    const QImage drawn = uitest::grabbed(count(sheet, "2 to look at"));
    EXPECT_GT(uitest::countNear(drawn, ui::systemOrange, 40), 5);
    EXPECT_LT(uitest::countNear(drawn, Qt::white, 30), 3);
}

// A line reached with the keyboard shows where the focus is: a white ring round the line, gone
// again once the focus moves on.
TEST_F(ConnectionsSheetTest, AFocusedLineShowsTheFocusMark) {
    makeProject();
    auto sheet = open();
    QAbstractButton* line = lines(group(*sheet, "Lonely"))[1];
    ASSERT_TRUE(line->isEnabled());
    // The line's top edge, where no word reaches.
    const auto whiteOnTop = [&] {
        const QImage drawn = uitest::grabbed(line);
        return uitest::countNear(drawn.copy(0, 0, drawn.width(), 2), Qt::white, 40);
    };
    EXPECT_EQ(whiteOnTop(), 0);
    line->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(line->hasFocus());
    EXPECT_GT(whiteOnTop(), line->width() / 2);
    lines(group(*sheet, "Lonely"))[2]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(whiteOnTop(), 0);
}

TEST_F(ConnectionsSheetTest, AHeaderWithoutASelectionDoesNothing) {
    makeProject();
    auto sheet = open();
    model->setSelection(Selection::media(videoID));
    // "Disc inserted" has no selection of its own.
    QWidget* start = group(*sheet, "Disc inserted");
    ASSERT_TRUE(start);
    QTest::mouseClick(lines(start)[0], Qt::LeftButton);
    EXPECT_TRUE(model->window().showConnections());
    EXPECT_EQ(model->selection(), Selection::media(videoID));
}

TEST_F(ConnectionsSheetTest, ASoundProjectAndALongOneMadeAsItScrolls) {
    create("Sound");
    Project p = *model->openProject();
    test::writeFile(dir / "clip.mov", "x");
    DiscMenu main;
    main.name = "Main";
    for (int i = 0; i < 200; ++i) {
        MediaItem video;
        video.name = "Clip " + std::to_string(i);
        video.path = (dir / "clip.mov").string();
        video.info.duration = 10;
        MenuButton play;
        play.name = "Play " + std::to_string(i);
        play.target = PlayTarget::media(video.id);
        main.buttons.push_back(play);
        p.media.push_back(video);
    }
    p.menus = {main};
    model->setProject(p);
    auto sheet = open();
    EXPECT_EQ(count(sheet.get(), "No problems")->palette().color(QPalette::WindowText), ui::systemGreen);
    // 202 groups, but only those near the view are made until the list scrolls.
    const size_t first = sheet->madeGroups().size();
    EXPECT_LT(first, 202u);
    const auto bars = uitest::controlsWithRole(sheet.get(), QAccessible::ScrollBar);
    ASSERT_EQ(bars.size(), 1u) << "the list's own scroll bar";
    auto* bar = qobject_cast<QScrollBar*>(bars.front());
    for (int i = 0; i < 400 && sheet->madeGroups().size() < 202; ++i) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(sheet->madeGroups().size(), 202u);
    problemsOnly(sheet.get())->click();
    EXPECT_EQ(sheet->madeGroups().size(), 0u);
}

} // namespace
} // namespace tamber
