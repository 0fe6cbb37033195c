/*
 * Drives the tool row, its keys and the minutes field, and reads the effect from the model, the
 * undo history and the settings file. A test builds a project, shows the pane, acts through a
 * button or a key and then reads stored(), which looks the item up in the open project each time.
 * Comparing steps() before and after an action tells whether it wrote nothing or exactly one undo
 * step. Buttons are found by their accessible names, and their enabled state shows what the pane
 * currently allows.
 */
#include "TimelineTestSupport.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace tamber::uitest {
namespace {

using Tools = TimelineTest;

// A key as the window system delivers it: to the widget with the keyboard focus.
void keyPress(QWidget* window, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              bool autoRepeat = false) {
    // A key event that the focused widget ignores passes up to its parents, so a key sent to the
    // track can still be handled above it. With no focus widget the window itself gets the key.
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    // sendEvent returns after the handlers have run, so callers can check the model straight away.
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(to, &release);
}

TEST_F(Tools, MAddsAChapterAtThePlayheadNamedAsEveryNewChapterIs) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    model->setPlayhead(10);
    keyPress(window.get(), Qt::Key_M, "m");
    ASSERT_EQ(stored().chapters.size(), 1u);
    EXPECT_DOUBLE_EQ(stored().chapters[0].time, 10);
    // Clears the name in a copy and lets renameChapters fill it in, so the expected name comes
    // from the common rule. The number is 2 because the start of the video counts as the first
    // chapter.
    MediaItem named = stored();
    named.chapters[0].name.clear();
    renameChapters(named);
    EXPECT_EQ(stored().chapters[0].name, named.chapters[0].name);
    EXPECT_EQ(stored().chapters[0].name, "Chapter 2");
}

TEST_F(Tools, MWithModifiersOnRepeatOrInTheMinutesFieldAddsNothing) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    model->setPlayhead(10);
    keyPress(window.get(), Qt::Key_M, "m", Qt::ControlModifier);
    keyPress(window.get(), Qt::Key_M, "m", Qt::AltModifier);
    // The last argument marks the press as the repeat of a held key.
    keyPress(window.get(), Qt::Key_M, "m", Qt::NoModifier, true);
    // Here the letter is text: it has to end up in the field and must not act as a command as
    // well.
    minutesField()->setFocus();
    QTest::keyClick(minutesField(), Qt::Key_M);
    EXPECT_TRUE(stored().chapters.empty());
    EXPECT_TRUE(minutesField()->text().endsWith("m"));
}

TEST_F(Tools, IAndOSetThePointsAtThePlayheadAndARepeatedInIsOneStep) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    model->setPlayhead(12);
    const size_t before = steps();
    keyPress(window.get(), Qt::Key_I, "i");
    // Sets the same 12 s again, which must not add a second step to the history.
    QTest::mouseClick(tool("In"), Qt::LeftButton);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stored().inPoint, 12.0);
    // 5 s lies before the In point at 12 s, so Out cannot go there and is held at 12 + 1 = 13.
    model->setPlayhead(5);
    keyPress(window.get(), Qt::Key_O, "o");
    EXPECT_EQ(stored().outPoint, 13.0);  // one second after the In point
    EXPECT_TRUE(tool("Reset In and Out")->isEnabled());
    QTest::mouseClick(tool("Reset In and Out"), Qt::LeftButton);
    EXPECT_FALSE(stored().inPoint);
    EXPECT_FALSE(stored().outPoint);
    EXPECT_FALSE(tool("Reset In and Out")->isEnabled());
}

TEST_F(Tools, AddChapterInTheFirstMomentsChangesNothingAndSaysNothing) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    model->setStatus("");
    // Too close to the start for a chapter: the request is dropped without an undo step or a
    // status message.
    model->setPlayhead(0.2);
    const size_t before = steps();
    QTest::mouseClick(tool("Add Chapter"), Qt::LeftButton);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(stored().chapters.empty());
    EXPECT_EQ(model->status(), "");
}

TEST_F(Tools, DeleteWaitsForAPickedMarkAndForgetsItWithAnotherItem) {
    MediaItem other = video("Other", (dir / "other.mp4").string(), 30);
    makeProject({sixtySeconds(), other});
    showPane();
    EXPECT_FALSE(tool("Delete")->isEnabled());
    // Worked out for the 60 s video, where 10 s is at 150 px. It is used again below once that
    // video is back; in the 30 s one the same x would mean 5 s.
    const double x = track()->xOf(10);
    press(track(), {x, markY()});
    release(track(), {x, markY()});
    ASSERT_TRUE(tool("Delete")->isEnabled());
    const UUID first = stored().id;
    model->setSelection(Selection::media(other.id));
    EXPECT_FALSE(tool("Delete")->isEnabled());
    model->setSelection(Selection::media(first));
    // Coming back to the first video does not bring the pick back, so the mark is clicked again
    // before Delete is used.
    EXPECT_FALSE(tool("Delete")->isEnabled());
    press(track(), {x, markY()});
    release(track(), {x, markY()});
    QTest::mouseClick(tool("Delete"), Qt::LeftButton);
    ASSERT_EQ(stored().chapters.size(), 1u);
    EXPECT_EQ(stored().chapters[0].name, "Bridge");
    EXPECT_FALSE(tool("Delete")->isEnabled());
}

TEST_F(Tools, ResetAndClearWaitForSomethingToUndo) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    EXPECT_FALSE(tool("Reset In and Out")->isEnabled());
    EXPECT_FALSE(tool("Clear Chapters")->isEnabled());
}

TEST_F(Tools, MinutesAreStoredNormalisedAndNamedInTheAutoChaptersHelp) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    QLineEdit* field = minutesField();
    field->setFocus();
    field->selectAll();
    // Typed with the locale's own decimal separator, since the field reads numbers that way. 2.5
    // becomes 3 whole minutes, both in the file and in the help.
    QTest::keyClicks(field, QLocale().toString(2.5));
    QTest::keyClick(field, Qt::Key_Return);
    // Read right after Return, so the setting has to reach the file at once and not when the
    // program ends.
    const std::string conf = test::readFile(dir / "config" / "Tamber" / "Tamber.conf");
    EXPECT_NE(conf.find("autoChapterMinutes=3\n"), std::string::npos) << conf;
    EXPECT_EQ(tool("Auto Chapters")->toolTip(),
              "Replaces this video's chapters with one every 3 minutes (Undo brings the old ones back)");
    QTest::mouseClick(scenesBox(), Qt::LeftButton);
    EXPECT_NE(test::readFile(dir / "config" / "Tamber" / "Tamber.conf").find("autoChapterAtScenes=true"),
              std::string::npos);
}

TEST_F(Tools, TheMinutesFieldShowsWhatIsStoredOnceItIsLeft) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    QLineEdit* field = minutesField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QLocale().toString(2.5));
    QTest::keyClick(field, Qt::Key_Return);
    // Return stores the value and rewrites the text but keeps the focus, which is why the next
    // entry selects everything before typing.
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QLocale().toString(3));
    // Leaving with Tab stores too.
    field->selectAll();
    QTest::keyClicks(field, "75");
    // 75 is over the upper limit and is brought down to 60, in the field as well as in the file.
    QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QLocale().toString(60));
    EXPECT_NE(test::readFile(dir / "config" / "Tamber" / "Tamber.conf").find("autoChapterMinutes=60\n"), std::string::npos);
    // Escape gives back the stored value.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "9");
    // The typed 9 is dropped, and the field goes back to the 60 stored when it was left.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QLocale().toString(60));
}

TEST_F(Tools, AutoChaptersEveryIntervalReplaceTheChaptersInOneStep) {
    makeProject({sixtySeconds()});
    // Done before the steps are counted. The first five-minute chapter would fall exactly on the
    // end at 300 s, so the run replaces the two old chapters with none.
    model->edit("Longer", [](Project& p) { p.media[0].info.duration = 300; });
    showPane();
    const size_t before = steps();
    QTest::mouseClick(tool("Auto Chapters"), Qt::LeftButton);  // every 5 minutes by default: none fits in 300 s
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(stored().chapters.empty());
    // Taking the old chapters away and putting in the new list are a single step, so one undo
    // brings both back.
    model->undo();
    EXPECT_EQ(stored().chapters.size(), 2u);
}

TEST_F(Tools, ASlideshowShowsOnlyItsNoteAndTakesNoKeys) {
    MediaItem show;
    show.name = "Holiday";
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    show.slideshow->slides.push_back(slide(dir / "a.jpg"));
    show.slideshow->slides.push_back(slide(dir / "b.jpg"));
    makeProject({show});
    showPane();
    EXPECT_FALSE(shows(pane, "Add Chapter", QAccessible::Button));
    const size_t before = steps();
    // Away from 0, so that an In point or a chapter set by the keys would be a real change.
    model->setPlayhead(3);
    keyPress(window.get(), Qt::Key_I, "i");
    keyPress(window.get(), Qt::Key_M, "m");
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(shows(pane, "Every slide is a chapter", QAccessible::StaticText));
}

TEST_F(Tools, TheTitleAndHintFollowTheSelection) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    // Adding a playlist leaves the video selected, so the first title is still the one for
    // chapters.
    model->edit("List", [](Project& p) { p.playlists.push_back(Playlist{UUID::random(), "Evening", {}, PlayTarget::lastMenu()}); });
    showPane();
    EXPECT_EQ(pane->title(), "Timeline — Chapters");
    model->setSelection(Selection::playlist(model->openProject()->playlists[0].id));
    EXPECT_EQ(pane->title(), "Timeline — Playlist: Evening");
    EXPECT_TRUE(shows(pane, "Clear Playlist", QAccessible::Button));
    // With nothing selected the title falls back to the chapters one, and a hint takes the place
    // of the tool row.
    model->setSelection(Selection::none());
    EXPECT_EQ(pane->title(), "Timeline — Chapters");
    EXPECT_TRUE(shows(pane, QRegularExpression("^Select a video or slideshow in the Media pane"), QAccessible::StaticText));
    EXPECT_FALSE(shows(pane, "Add Chapter", QAccessible::Button));
}

} // namespace
} // namespace tamber::uitest
