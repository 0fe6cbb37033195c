/*
 * Exercises the track itself: mouse gestures on the lane, marks and handles, the keys, what
 * assistive tools read, and when the strip of pictures loads. The expected values rest on
 * showPane's width of 900 px for a 60 s video, which makes 15 px a second and one pixel about
 * 0.067 s. Gestures go through the press, move and release helpers, and the results are read from
 * the model, since chapters, trim points and the playhead are kept there. Chapters are stored in
 * time order once a gesture ends, so an index can mean another chapter afterwards.
 */
#include "TimelineTestSupport.h"

#include "support/TestSupport.h"
#include "editor/EditorPools.h"
#include "platform/WorkPool.h"
#include "ui/timeline/TimelineLogic.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <map>

namespace tamber::uitest {
namespace {

using Track = TimelineTest;

TEST_F(Track, APressPutsThePlayheadWhereItFalls) {
    makeProject({sixtySeconds()});
    showPane();
    // The sums below need exactly this width: 450 px is half of it and so 30 s. The tolerance of
    // 60/900 is one pixel's worth of time.
    ASSERT_EQ(track()->width(), 900);
    press(track(), {450, laneY()});
    release(track(), {450, laneY()});
    EXPECT_NEAR(model->playhead(), 30.0, 60.0 / 900);
    // Dragging on scrubs, held within the source.
    drag(track(), {450, laneY()}, {2000, laneY()});
    // 2000 px would be about 133 s; the playhead is held at the video's end instead.
    EXPECT_DOUBLE_EQ(model->playhead(), 60.0);
    EXPECT_EQ(stored().chapters.size(), 2u);
}

TEST_F(Track, ADoubleClickAddsAChapterWhereItFalls) {
    makeProject({sixtySeconds()});
    showPane();
    // The helper also sends the first click's press and release, and still only one chapter may
    // come of it. At 30 s it sorts behind those at 10 and 20 s, hence index 2.
    doubleClick(track(), {450, laneY()});
    ASSERT_EQ(stored().chapters.size(), 3u);
    EXPECT_NEAR(stored().chapters[2].time, 30.0, 60.0 / 900);
}

TEST_F(Track, AMarkDraggedIsOneStepAndTheChaptersEndInTimeOrderWithTheirNames) {
    makeProject({sixtySeconds()});
    showPane();
    const size_t before = steps();
    const double x = track()->xOf(10);  // mark "2", Intro
    // 0.4 of the width is 360 px or 24 s, which takes Intro from 10 s to 34 s, past Bridge at 20
    // s. The eight moves in between must merge into one undo step.
    drag(track(), {x, markY()}, {x + 0.4 * 900, markY()});
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(stored().chapters.size(), 2u);
    EXPECT_EQ(stored().chapters[0].name, "Bridge");
    EXPECT_DOUBLE_EQ(stored().chapters[0].time, 20);
    EXPECT_EQ(stored().chapters[1].name, "Intro");
    // Much tighter than a pixel: the mark moves by the distance dragged, so where it was grabbed
    // adds no error.
    EXPECT_NEAR(stored().chapters[1].time, 34, 1e-9);
    // The pick is kept by id and not by index, so it stays with Intro when sorting moves it to the
    // second place.
    EXPECT_EQ(pane->selectedChapter(), stored().chapters[1].id);
    model->undo();
    EXPECT_DOUBLE_EQ(stored().chapters[0].time, 10);
}

TEST_F(Track, ACancelledMarkDragStillLeavesTheChaptersSorted) {
    makeProject({sixtySeconds()});
    showPane();
    const double x = track()->xOf(10);
    press(track(), {x, markY()});
    move(track(), {x + 5, markY()});
    // 300 px is 20 s, so Intro now stands at 30 s but still at index 0, ahead of Bridge at 20 s.
    move(track(), {x + 300, markY()});
    EXPECT_GT(stored().chapters[0].time, stored().chapters[1].time);  // not sorted while it runs
    // Cancelling does not put the mark back: Intro comes out behind Bridge, which it could not do
    // from its old 10 s. What has to happen here is the sorting that a release would have done.
    track()->cancelDrag();
    EXPECT_EQ(stored().chapters[0].name, "Bridge");
    EXPECT_EQ(stored().chapters[1].name, "Intro");
}

TEST_F(Track, TheOutHandleStopsOneSecondAfterTheInPointWhileThePlayheadFollows) {
    MediaItem item = sixtySeconds();
    item.inPoint = 10;
    makeProject({item});
    showPane();
    const size_t before = steps();
    const QRectF out = track()->handleRect(false);
    // No Out point is set, so the handle stands at the video's end, and it is grabbed 12 px in
    // from its left edge.
    const QPointF from(out.left() + 12, laneY());
    drag(track(), from, {100, laneY()});
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(stored().outPoint);
    // The In point at 10 s plus the least length of one second.
    EXPECT_DOUBLE_EQ(*stored().outPoint, 11);
    // The playhead follows the distance dragged without the handle's limit. Grabbed at x = 900,
    // for example, it would end at 60 - 53.3 = 6.7 s, well before the Out point at 11 s.
    EXPECT_NEAR(model->playhead(), 60 + 60 * (100 - from.x()) / 900, 60.0 / 900);
}

TEST_F(Track, TheInHandleDraggedToTheStartClearsTheInPoint) {
    MediaItem item = sixtySeconds();
    item.inPoint = 10;
    makeProject({item});
    showPane();
    const QRectF in = track()->handleRect(true);
    const QPointF from(in.left() + 6, laneY());
    // 150 px is 10 s, so the handle reaches 0. The point is then removed and not stored as 0.
    drag(track(), from, from - QPointF(150, 0));
    EXPECT_FALSE(stored().inPoint);
}

TEST_F(Track, ASlideshowHasNoHandlesAndTakesNoChapters) {
    MediaItem show;
    show.name = "Holiday";
    show.kind = MediaKind::slideshow;
    show.info.codec = "Slideshow";
    show.slideshow = Slideshow{};
    for (int i = 0; i < 3; ++i) show.slideshow->slides.push_back(slide(dir / "missing.jpg"));
    show.info.duration = show.slideshow->duration();
    makeProject({show});
    showPane();
    const size_t before = steps();
    for (const auto& part : track()->parts()) {
        EXPECT_NE(part.kind, ui::TimelineTrack::Part::inHandle);
        EXPECT_NE(part.kind, ui::TimelineTrack::Part::outHandle);
    }
    // The same gesture adds a chapter to a video, so an unchanged history shows that the kind of
    // item is what stops it.
    doubleClick(track(), {450, laneY()});
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(stored().chapters.empty());
}

TEST_F(Track, WithoutAWidthNoGestureWritesAndNoNaNIsSaved) {
    MediaItem item = sixtySeconds();
    item.inPoint = 10;
    makeProject({item});
    model->saveNow();
    // Built directly and not through the pane, because showPane would give it a width. With no
    // width, turning pixels into seconds would divide by zero.
    ui::TimelineTrack bare(*model, stored());
    bare.resize(0, 170);
    const Project before = *model->openProject();
    const size_t stepsBefore = steps();
    const double playhead = model->playhead();
    // A press, a mark's drag and the Out handle's drag, where each would sit at any width.
    drag(&bare, {0, 90}, {300, 90});
    drag(&bare, {0, bare.stripTop() + 9}, {-200, bare.stripTop() + 9});
    drag(&bare, {-8, 70}, {-300, 70});
    // Besides ordinary changes this catches a NaN in a time, as a NaN compares unequal to
    // everything, itself included.
    EXPECT_EQ(*model->openProject(), before);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_EQ(model->playhead(), playhead);
    model->saveNow();
    // Searches the plain text of the file, so no name used in this project may contain these three
    // letters.
    const std::string saved = test::readFile(*model->projectFile());
    EXPECT_EQ(saved.find("nan"), std::string::npos);
}

TEST_F(Track, TheNameFieldRenamesThePickedChapterInOneStep) {
    makeProject({sixtySeconds()});
    showPane();
    // The name field exists only while a chapter is picked.
    EXPECT_FALSE(shows(pane, "Chapter name", QAccessible::EditableText));
    const double x = track()->xOf(20);  // mark "3", Bridge
    press(track(), {x, markY()});
    release(track(), {x, markY()});
    EXPECT_DOUBLE_EQ(model->playhead(), 20);
    auto* field = control<QLineEdit>(pane, "Chapter name", QAccessible::EditableText);
    EXPECT_EQ(field->text(), "Bridge");
    const size_t before = steps();
    field->setFocus();
    field->selectAll();
    // Each letter reaches the model as it is typed, without Return, yet all four share one undo
    // step.
    QTest::keyClicks(field, "Solo");
    EXPECT_EQ(stored().chapters[1].name, "Solo");
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(Track, TheAccessibleChildrenNameTheMarksHandlesPlayheadAndLane) {
    MediaItem item = sixtySeconds();
    // Only Out is set. The In handle is still listed, with the start of the video as its value.
    item.outPoint = 50;
    makeProject({item});
    showPane();
    QStringList names;
    for (const auto& part : track()->parts()) names << part.name + "=" + part.value;
    EXPECT_TRUE(names.contains("Thumbnails=")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Chapter 2: Intro=0:10"));
    EXPECT_TRUE(names.contains("Chapter 3: Bridge=0:20"));
    EXPECT_TRUE(names.contains("In point=0:00"));
    EXPECT_TRUE(names.contains("Out point=0:50"));
    EXPECT_TRUE(names.contains("Playhead=0:00"));
    EXPECT_TRUE(auditAccessibility(window.get()).isEmpty()) << auditAccessibility(window.get()).join("\n").toStdString();
}

TEST_F(Track, AMarkStillCalledByItsNumberIsNamedOnce) {
    MediaItem item = sixtySeconds();
    // The same text as the mark's own label, which would otherwise be read out twice.
    item.chapters[0].name = "Chapter 2";
    makeProject({item});
    showPane();
    QStringList names;
    for (const auto& part : track()->parts()) names << part.name;
    EXPECT_TRUE(names.contains("Chapter 2")) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains("Chapter 2: Chapter 2"));
    EXPECT_TRUE(names.contains("Chapter 3: Bridge"));
}

// What assistive tools read of the painted track: each child has a name, a role of its own and
// a place inside the track; the lane, the handles and the playhead are where they are drawn.
TEST_F(Track, AssistiveToolsReadEveryPaintedPart) {
    MediaItem item = sixtySeconds();
    item.inPoint = 6;
    makeProject({item});
    showPane();
    model->setPlayhead(30);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(track());
    ASSERT_TRUE(iface);
    EXPECT_NE(iface->role(), QAccessible::Client);
    // Widened by 20 px on either side, since the parts at the very start and end may reach over
    // the track's edges.
    const QRect area(track()->mapToGlobal(QPoint(-20, 0)), track()->size() + QSize(40, 0));
    std::map<QString, QAccessibleInterface*> byName;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        ASSERT_TRUE(child && child->isValid()) << i;
        // Real child widgets describe themselves; these checks are for the painted parts, which
        // have no widget behind them.
        if (!child->object() || !child->object()->isWidgetType()) {
            EXPECT_FALSE(child->text(QAccessible::Name).isEmpty()) << i;
            EXPECT_NE(child->role(), QAccessible::Client) << child->text(QAccessible::Name).toStdString();
            EXPECT_TRUE(area.contains(child->rect().center())) << child->text(QAccessible::Name).toStdString();
            // child and indexOfChild have to agree, or an assistive tool walking the children
            // would lose its place.
            EXPECT_EQ(iface->indexOfChild(child), i);
        }
        byName[child->text(QAccessible::Name)] = child;
    }
    ASSERT_TRUE(byName.count("Thumbnails"));
    EXPECT_EQ(byName["Thumbnails"]->role(), QAccessible::Graphic);
    const QPoint laneMiddle = byName["Thumbnails"]->rect().center();
    // The playhead at 30 s stands in this same column, and the lane must still be what is found at
    // its middle.
    EXPECT_EQ(iface->childAt(laneMiddle.x(), laneMiddle.y())->text(QAccessible::Name), "Thumbnails");
    ASSERT_TRUE(byName.count("Playhead"));
    QAccessibleInterface* head = byName["Playhead"];
    EXPECT_EQ(head->role(), QAccessible::Slider);
    EXPECT_EQ(head->text(QAccessible::Value), "0:30");
    ASSERT_TRUE(head->valueInterface());
    // The slider's value is in seconds, and setting it moves the model's playhead just as a drag
    // does.
    head->valueInterface()->setCurrentValue(12.0);
    EXPECT_DOUBLE_EQ(model->playhead(), 12);
    ASSERT_TRUE(byName.count("In point"));
    EXPECT_EQ(byName["In point"]->text(QAccessible::Value), "0:06");
    EXPECT_EQ(byName["Chapter 2: Intro"]->role(), QAccessible::PushButton);
    EXPECT_EQ(track()->toolTipAt({track()->xOf(20), markY()}), "Bridge");
    EXPECT_EQ(track()->toolTipAt(track()->handleRect(true).center()),
              "In point: drag to where the video starts on the disc");
    EXPECT_EQ(track()->toolTipAt(track()->handleRect(false).center()),
              "Out point: drag to where the video ends on the disc");
    EXPECT_EQ(track()->toolTipAt({track()->xOf(0), markY()}), "");  // the title's start has none
}

// The track by keys alone: a Tab stop whose playhead, then a chapter's mark, the keys move.
TEST_F(Track, KeysMoveThePlayheadAndThePickedMarkEachMoveOneStep) {
    makeProject({sixtySeconds()});
    showPane();
    ui::TimelineTrack* t = track();
    EXPECT_TRUE(t->focusPolicy() & Qt::TabFocus);
    t->setFocus(Qt::TabFocusReason);
    // One key step is a frame of the project's standard, not of the video's own rate.
    const double frame = 1.0 / ui::TimelineLogic::frameRate(model->openProject()->standard);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(t);
    auto focusedName = [&] { return iface->focusChild() ? iface->focusChild()->text(QAccessible::Name) : QString(); };
    EXPECT_EQ(focusedName(), "Playhead");
    // The focus is reported on the part that takes the keys and not on the track as well, so that
    // only one thing counts as focused.
    EXPECT_FALSE(iface->state().focused);

    // One key press and the playhead expected after it, in seconds. Each row starts where the row
    // before it ended, so their order matters.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double playhead;
    };
    // Right goes to one frame, Shift+Right adds a second, Left takes the frame off again and
    // leaves 1 s. The last Left, at 0, must stay there.
    const Step playhead[] = {
        {Qt::Key_Right, Qt::NoModifier, frame},       {Qt::Key_Right, Qt::ShiftModifier, 1 + frame},
        {Qt::Key_Left, Qt::NoModifier, 1},            {Qt::Key_End, Qt::NoModifier, t->duration()},
        {Qt::Key_Home, Qt::NoModifier, 0},            {Qt::Key_Left, Qt::NoModifier, 0},
    };
    const size_t before = steps();
    for (const Step& step : playhead) {
        QTest::keyClick(t, step.key, step.modifiers);
        EXPECT_NEAR(model->playhead(), step.playhead, 1e-9) << step.key;
    }
    // Moving the playhead is no edit and leaves nothing to undo.
    EXPECT_EQ(steps(), before);

    // Page Down goes to the next chapter, whose mark then takes the keys.
    QTest::keyClick(t, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(model->playhead(), 10);
    EXPECT_EQ(pane->selectedChapter(), stored().chapters[0].id);
    EXPECT_EQ(focusedName(), "Chapter 2: Intro");
    // With a mark picked the same keys move the chapter and take the playhead along: 10 s to 11 s,
    // then back by one frame. Unlike a drag, each press is a step of its own.
    QTest::keyClick(t, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(stored().chapters[0].time, 11);
    QTest::keyClick(t, Qt::Key_Left);
    EXPECT_NEAR(stored().chapters[0].time, 11 - frame, 1e-9);
    EXPECT_NEAR(model->playhead(), 11 - frame, 1e-9);
    EXPECT_EQ(steps(), before + 2);
    // Takes back only the last step, the single frame. The chapter returns to 11 s while the
    // playhead stays one frame before it, so the next Page Down finds Intro again.
    model->undo();
    EXPECT_DOUBLE_EQ(stored().chapters[0].time, 11);

    // Past the next mark: the chapters stay in time order and the moved one keeps the keys.
    QTest::keyClick(t, Qt::Key_PageDown);  // Intro, back at 11 s, just after the playhead
    EXPECT_EQ(focusedName(), "Chapter 2: Intro");
    QTest::keyClick(t, Qt::Key_PageDown);
    EXPECT_EQ(focusedName(), "Chapter 3: Bridge");
    // Twelve seconds back from 20 s is 8 s, which is before Intro at 11 s. Bridge becomes the
    // first mark and changes its number from 3 to 2, and the pick has to go with it.
    for (int i = 0; i < 12; ++i) QTest::keyClick(t, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(stored().chapters[0].name, "Bridge");
    EXPECT_EQ(focusedName(), "Chapter 2: Bridge");

    // Delete takes the picked mark away in one step; Escape gives the keys back to the playhead.
    const size_t beforeDelete = steps();
    QTest::keyClick(t, Qt::Key_Delete);
    EXPECT_EQ(stored().chapters.size(), 1u);
    EXPECT_EQ(steps(), beforeDelete + 1);
    EXPECT_EQ(focusedName(), "Playhead");
    // The playhead went to 8 s with Bridge, so the next chapter is Intro at 11 s, which now has
    // the number 2.
    QTest::keyClick(t, Qt::Key_PageDown);
    EXPECT_EQ(focusedName(), "Chapter 2: Intro");
    QTest::keyClick(t, Qt::Key_Escape);
    EXPECT_EQ(focusedName(), "Playhead");
    EXPECT_FALSE(pane->selectedChapter());
}

TEST_F(Track, MIAndOActAtThePlayheadTheKeysPut) {
    makeProject({sixtySeconds()});
    showPane();
    track()->setFocus(Qt::TabFocusReason);
    // Thirty steps of one second, which have to add up to 30 s without drifting by fractions.
    for (int i = 0; i < 30; ++i) QTest::keyClick(track(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_DOUBLE_EQ(model->playhead(), 30);
    QTest::keyClick(track(), Qt::Key_M);
    ASSERT_EQ(stored().chapters.size(), 3u);
    EXPECT_DOUBLE_EQ(stored().chapters[2].time, 30);
    QTest::keyClick(track(), Qt::Key_Home);
    for (int i = 0; i < 5; ++i) QTest::keyClick(track(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(track(), Qt::Key_I);
    EXPECT_EQ(stored().inPoint, 5.0);
    EXPECT_TRUE(track()->hasFocus());
}

TEST_F(Track, ASlideshowNamesItsSlidesAndDrawsThem) {
    MediaItem show;
    show.name = "Holiday";
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    const QColor colours[] = {Qt::red, Qt::blue, Qt::green};
    for (int i = 0; i < 3; ++i) {
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(colours[i]);
        // Each slide needs a file of its own that can be read, since every thumbnail is checked
        // below.
        const auto file = dir / ("slide" + std::to_string(i) + ".png");
        ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
        show.slideshow->slides.push_back(slide(file));
    }
    show.info.duration = show.slideshow->duration();
    makeProject({show});
    showPane();
    QStringList names;
    for (const auto& part : track()->parts()) names << part.name;
    EXPECT_TRUE(names.contains("Slide 1"));
    EXPECT_TRUE(names.contains("Slide 2"));
    EXPECT_TRUE(names.contains("Slide 3"));
    EXPECT_FALSE(names.contains("In point"));
    ASSERT_TRUE(waitUntil([&] { return track()->thumbsLoaded(); }));
    for (const QImage& thumb : track()->thumbs()) {
        ASSERT_FALSE(thumb.isNull());
        // Half of 320 × 180, so the picture's shape is kept.
        EXPECT_EQ(thumb.size(), QSize(160, 90));
    }
    // A click on a slide's mark moves the playhead to the slide.
    const double start = model->openProject()->media[0].chapterTimes()[1];
    press(track(), {track()->xOf(start), markY()});
    release(track(), {track()->xOf(start), markY()});
    EXPECT_DOUBLE_EQ(model->playhead(), start);
}

// An import selects each batch's last video as it lands: the strip of that video waits for the
// import's probes rather than taking the cores from them with a frame grab per slot.
TEST_F(Track, TheStripWaitsForAnImportsProbes) {
    MediaItem show;
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const auto file = dir / "slide.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    show.slideshow->slides.push_back(slide(file));
    show.info.duration = show.slideshow->duration();
    // Taken before the pane is shown, or the strip could start loading at once. The pictures are
    // held back for as long as this object lives.
    auto importing = std::make_unique<WorkPool::Precedence>();
    makeProject({show});
    showPane();
    // Whatever the drawing worker was handed has ended and been delivered.
    model->pools().drawings.wait();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The slots are laid out even while their pictures wait, so front() below has something to
    // return.
    ASSERT_FALSE(track()->thumbs().empty());
    EXPECT_TRUE(track()->thumbs().front().isNull());
    EXPECT_FALSE(track()->thumbsLoaded());
    // Giving up the precedence is enough to set the load going; the track needs no resize or new
    // selection.
    importing.reset();
    ASSERT_TRUE(waitUntil([&] { return track()->thumbsLoaded(); }));
    EXPECT_FALSE(track()->thumbs().front().isNull());
}

} // namespace
} // namespace tamber::uitest
