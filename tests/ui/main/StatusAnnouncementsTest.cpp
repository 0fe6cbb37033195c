// Results and status sentences are told to assistive tools as they come, each one, without the
// focus going there: a screen reader speaks a status bar's new name.
#include "editor/AppModel.h"
#include "editor/MenuCommands.h"
#include "ui/bench/HeardEvents.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/main/InfoBar.h"
#include "ui/theme/StatusLine.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tamber {
namespace {

using Told = std::vector<std::string>;

class StatusAnnouncements : public uitest::EditorTest {};

// Each status sentence is told once as it is set, the same sentence again too (a second save),
// and nothing more while it shows or when the summary takes its place.
TEST_F(StatusAnnouncements, EveryStatusSentenceIsToldOnceAsItComes) {
    create("Told");
    ui::InfoBar info(*model, clock.function());
    const uitest::HeardEvents heard;
    Told told;
    const auto edit = [&] {
        clock.advance(1);
        ASSERT_TRUE(model->menus().newMenu("Menu", MenuBackground{}, ButtonStyleChoice::none, nullptr));
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* said;  // none: nothing is told
    };
    const std::vector<Step> steps{
        {"a save",
         [&] {
             edit();
             model->saveProject();
         },
         "Project saved."},
        {"a tick of the bar's clock",
         [&] {
             clock.advance(1);
             info.refresh();
         },
         nullptr},
        {"a second save",
         [&] {
             edit();
             model->saveProject();
         },
         "Project saved."},
        {"another sentence", [&] { model->setStatus("2 files are missing: a.mp4, b.mp4."); },
         "2 files are missing: a.mp4, b.mp4."},
        {"the same sentence again", [&] { model->setStatus("2 files are missing: a.mp4, b.mp4."); },
         "2 files are missing: a.mp4, b.mp4."},
        {"the summary after eight seconds",
         [&] {
             clock.advance(9);
             info.refresh();
         },
         nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (step.said) told.push_back(step.said);
        EXPECT_EQ(heard.namesTold(QAccessible::StatusBar), told);
        EXPECT_EQ(heard.notificationsShown(QAccessible::StatusBar), told);
    }
}

// A status line tells its new words as a status bar's new name, and not words it already says.
TEST_F(StatusAnnouncements, AStatusLineTellsItsNewWords) {
    QLabel line;
    ui::makeStatusLine(&line);
    const uitest::HeardEvents heard;
    ui::setStatusText(&line, QStringLiteral("Disc image ready."));
    ui::setStatusText(&line, QStringLiteral("Disc image ready."));
    EXPECT_EQ(heard.namesTold(QAccessible::StatusBar), Told{"Disc image ready."});
    EXPECT_EQ(heard.notificationsShown(QAccessible::StatusBar), Told{"Disc image ready."});
}

// The notification a screen reader speaks is the status bar's last child, named with the
// sentence, and shown only while there is one.
TEST_F(StatusAnnouncements, TheSentenceIsANotificationInsideItsStatusBar) {
    QLabel line;
    ui::makeStatusLine(&line);
    line.show();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&line);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    ASSERT_EQ(bar->childCount(), 1);
    QAccessibleInterface* sentence = bar->child(0);
    ASSERT_TRUE(sentence);
    EXPECT_EQ(sentence->role(), QAccessible::Notification);
    EXPECT_EQ(sentence->parent(), bar);
    EXPECT_EQ(bar->indexOfChild(sentence), 0);
    EXPECT_TRUE(sentence->state().invisible);
    ui::setStatusText(&line, QStringLiteral("Disc folder ready."));
    EXPECT_EQ(sentence->text(QAccessible::Name), "Disc folder ready.");
    EXPECT_FALSE(sentence->state().invisible);
    // Each bar has its own, which goes with it.
    const QAccessible::Id id = QAccessible::uniqueId(sentence);
    QAccessible::Id goneId = 0;
    {
        QLabel gone;
        ui::makeStatusLine(&gone);
        goneId = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&gone)->child(0));
        ASSERT_TRUE(QAccessible::accessibleInterface(goneId));
        ASSERT_NE(goneId, id);
    }
    EXPECT_EQ(QAccessible::accessibleInterface(goneId), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(id), sentence);
}

} // namespace
} // namespace tamber
