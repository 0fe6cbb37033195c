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
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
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
    keyPress(window.get(), Qt::Key_M, "m", Qt::NoModifier, true);
    pane->minutesField()->setFocus();
    QTest::keyClick(pane->minutesField(), Qt::Key_M);
    EXPECT_TRUE(stored().chapters.empty());
    EXPECT_TRUE(pane->minutesField()->text().endsWith("m"));
}

TEST_F(Tools, IAndOSetThePointsAtThePlayheadAndARepeatedInIsOneStep) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    model->setPlayhead(12);
    const size_t before = steps();
    keyPress(window.get(), Qt::Key_I, "i");
    QTest::mouseClick(pane->inButton(), Qt::LeftButton);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stored().inPoint, 12.0);
    model->setPlayhead(5);
    keyPress(window.get(), Qt::Key_O, "o");
    EXPECT_EQ(stored().outPoint, 13.0);  // one second after the In point
    EXPECT_TRUE(pane->resetButton()->isEnabled());
    QTest::mouseClick(pane->resetButton(), Qt::LeftButton);
    EXPECT_FALSE(stored().inPoint);
    EXPECT_FALSE(stored().outPoint);
    EXPECT_FALSE(pane->resetButton()->isEnabled());
}

TEST_F(Tools, AddChapterInTheFirstMomentsChangesNothingAndSaysNothing) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    model->setStatus("");
    model->setPlayhead(0.2);
    const size_t before = steps();
    QTest::mouseClick(pane->addChapterButton(), Qt::LeftButton);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(stored().chapters.empty());
    EXPECT_EQ(model->status(), "");
}

TEST_F(Tools, DeleteWaitsForAPickedMarkAndForgetsItWithAnotherItem) {
    MediaItem other = video("Other", (dir / "other.mp4").string(), 30);
    makeProject({sixtySeconds(), other});
    showPane();
    EXPECT_FALSE(pane->deleteButton()->isEnabled());
    const double x = track()->xOf(10);
    press(track(), {x, markY()});
    release(track(), {x, markY()});
    ASSERT_TRUE(pane->deleteButton()->isEnabled());
    const UUID first = stored().id;
    model->setSelection(Selection::media(other.id));
    EXPECT_FALSE(pane->deleteButton()->isEnabled());
    model->setSelection(Selection::media(first));
    EXPECT_FALSE(pane->deleteButton()->isEnabled());
    press(track(), {x, markY()});
    release(track(), {x, markY()});
    QTest::mouseClick(pane->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(stored().chapters.size(), 1u);
    EXPECT_EQ(stored().chapters[0].name, "Bridge");
    EXPECT_FALSE(pane->deleteButton()->isEnabled());
}

TEST_F(Tools, ResetAndClearWaitForSomethingToUndo) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    EXPECT_FALSE(pane->resetButton()->isEnabled());
    EXPECT_FALSE(pane->clearChaptersButton()->isEnabled());
}

TEST_F(Tools, MinutesAreStoredNormalisedAndNamedInTheAutoChaptersHelp) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    QLineEdit* field = pane->minutesField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QLocale().toString(2.5));
    QTest::keyClick(field, Qt::Key_Return);
    const std::string conf = test::readFile(dir / "config" / "Tamber" / "Tamber.conf");
    EXPECT_NE(conf.find("autoChapterMinutes=3\n"), std::string::npos) << conf;
    EXPECT_EQ(pane->autoButton()->toolTip(),
              "Replaces this video's chapters with one every 3 minutes (Undo brings the old ones back)");
    QTest::mouseClick(pane->scenesBox(), Qt::LeftButton);
    EXPECT_NE(test::readFile(dir / "config" / "Tamber" / "Tamber.conf").find("autoChapterAtScenes=true"),
              std::string::npos);
}

TEST_F(Tools, TheMinutesFieldShowsWhatIsStoredOnceItIsLeft) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    showPane();
    QLineEdit* field = pane->minutesField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QLocale().toString(2.5));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QLocale().toString(3));
    // Leaving with Tab stores too.
    field->selectAll();
    QTest::keyClicks(field, "75");
    QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QLocale().toString(60));
    EXPECT_NE(test::readFile(dir / "config" / "Tamber" / "Tamber.conf").find("autoChapterMinutes=60\n"), std::string::npos);
    // Escape gives back the stored value.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "9");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QLocale().toString(60));
}

TEST_F(Tools, AutoChaptersEveryIntervalReplaceTheChaptersInOneStep) {
    makeProject({sixtySeconds()});
    model->edit("Longer", [](Project& p) { p.media[0].info.duration = 300; });
    showPane();
    const size_t before = steps();
    QTest::mouseClick(pane->autoButton(), Qt::LeftButton);  // every 5 minutes by default: none fits in 300 s
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(stored().chapters.empty());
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
    EXPECT_FALSE(pane->videoTools()->isVisible());
    const size_t before = steps();
    model->setPlayhead(3);
    keyPress(window.get(), Qt::Key_I, "i");
    keyPress(window.get(), Qt::Key_M, "m");
    EXPECT_EQ(steps(), before);
    bool noted = false;
    for (QLabel* label : pane->accessory()->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == "Every slide is a chapter") noted = true;
    EXPECT_TRUE(noted);
}

TEST_F(Tools, TheTitleAndHintFollowTheSelection) {
    makeProject({video("Walk", (dir / "walk.mp4").string(), 60)});
    model->edit("List", [](Project& p) { p.playlists.push_back(Playlist{UUID::random(), "Evening", {}, PlayTarget::lastMenu()}); });
    showPane();
    EXPECT_EQ(pane->title(), "Timeline — Chapters");
    model->setSelection(Selection::playlist(model->openProject()->playlists[0].id));
    EXPECT_EQ(pane->title(), "Timeline — Playlist: Evening");
    EXPECT_TRUE(pane->playlistTools()->isVisible());
    model->setSelection(Selection::none());
    EXPECT_EQ(pane->title(), "Timeline — Chapters");
    EXPECT_TRUE(pane->hint()->isVisible());
    EXPECT_FALSE(pane->videoTools()->isVisible());
}

} // namespace
} // namespace tamber::uitest
