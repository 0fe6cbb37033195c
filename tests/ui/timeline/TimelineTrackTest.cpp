#include "TimelineTestSupport.h"

#include "support/TestSupport.h"

#include <QLineEdit>

namespace tamber::uitest {
namespace {

using Track = TimelineTest;

TEST_F(Track, APressPutsThePlayheadWhereItFalls) {
    makeProject({sixtySeconds()});
    showPane();
    ASSERT_EQ(track()->width(), 900);
    press(track(), {450, laneY()});
    release(track(), {450, laneY()});
    EXPECT_NEAR(model->playhead(), 30.0, 60.0 / 900);
    // Dragging on scrubs, held within the source.
    drag(track(), {450, laneY()}, {2000, laneY()});
    EXPECT_DOUBLE_EQ(model->playhead(), 60.0);
    EXPECT_EQ(stored().chapters.size(), 2u);
}

TEST_F(Track, ADoubleClickAddsAChapterWhereItFalls) {
    makeProject({sixtySeconds()});
    showPane();
    doubleClick(track(), {450, laneY()});
    ASSERT_EQ(stored().chapters.size(), 3u);
    EXPECT_NEAR(stored().chapters[2].time, 30.0, 60.0 / 900);
}

TEST_F(Track, AMarkDraggedIsOneStepAndTheChaptersEndInTimeOrderWithTheirNames) {
    makeProject({sixtySeconds()});
    showPane();
    const size_t before = steps();
    const double x = track()->xOf(10);  // mark "2", Intro
    drag(track(), {x, markY()}, {x + 0.4 * 900, markY()});
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(stored().chapters.size(), 2u);
    EXPECT_EQ(stored().chapters[0].name, "Bridge");
    EXPECT_DOUBLE_EQ(stored().chapters[0].time, 20);
    EXPECT_EQ(stored().chapters[1].name, "Intro");
    EXPECT_NEAR(stored().chapters[1].time, 34, 1e-9);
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
    move(track(), {x + 300, markY()});
    EXPECT_GT(stored().chapters[0].time, stored().chapters[1].time);  // not sorted while it runs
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
    const QPointF from(out.left() + 12, laneY());
    drag(track(), from, {100, laneY()});
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(stored().outPoint);
    EXPECT_DOUBLE_EQ(*stored().outPoint, 11);
    EXPECT_NEAR(model->playhead(), 60 + 60 * (100 - from.x()) / 900, 60.0 / 900);
}

TEST_F(Track, TheInHandleDraggedToTheStartClearsTheInPoint) {
    MediaItem item = sixtySeconds();
    item.inPoint = 10;
    makeProject({item});
    showPane();
    const QRectF in = track()->handleRect(true);
    const QPointF from(in.left() + 6, laneY());
    drag(track(), from, from - QPointF(150, 0));
    EXPECT_FALSE(stored().inPoint);
}

TEST_F(Track, ASlideshowHasNoHandlesAndTakesNoChapters) {
    MediaItem show;
    show.name = "Holiday";
    show.kind = MediaKind::slideshow;
    show.info.codec = "Slideshow";
    show.slideshow = Slideshow{};
    for (int i = 0; i < 3; ++i) show.slideshow->slides.push_back(Slide{UUID::random(), (dir / "missing.jpg").string(), {}});
    show.info.duration = show.slideshow->duration();
    makeProject({show});
    showPane();
    const size_t before = steps();
    for (const auto& part : track()->parts()) {
        EXPECT_NE(part.kind, ui::TimelineTrack::Part::inHandle);
        EXPECT_NE(part.kind, ui::TimelineTrack::Part::outHandle);
    }
    doubleClick(track(), {450, laneY()});
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(stored().chapters.empty());
}

TEST_F(Track, WithoutAWidthNoGestureWritesAndNoNaNIsSaved) {
    MediaItem item = sixtySeconds();
    item.inPoint = 10;
    makeProject({item});
    model->saveNow();
    ui::TimelineTrack bare(*model, stored());
    bare.resize(0, 170);
    const Project before = *model->openProject();
    const size_t stepsBefore = steps();
    const double playhead = model->playhead();
    // A press, a mark's drag and the Out handle's drag, where each would sit at any width.
    drag(&bare, {0, 90}, {300, 90});
    drag(&bare, {0, bare.stripTop() + 9}, {-200, bare.stripTop() + 9});
    drag(&bare, {-8, 70}, {-300, 70});
    EXPECT_EQ(*model->openProject(), before);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_EQ(model->playhead(), playhead);
    model->saveNow();
    const std::string saved = test::readFile(*model->projectFile());
    EXPECT_EQ(saved.find("nan"), std::string::npos);
}

TEST_F(Track, TheNameFieldRenamesThePickedChapterInOneStep) {
    makeProject({sixtySeconds()});
    showPane();
    QLineEdit* field = track()->nameField();
    EXPECT_FALSE(field->isVisible());
    const double x = track()->xOf(20);  // mark "3", Bridge
    press(track(), {x, markY()});
    release(track(), {x, markY()});
    EXPECT_DOUBLE_EQ(model->playhead(), 20);
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), "Bridge");
    const size_t before = steps();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "Solo");
    EXPECT_EQ(stored().chapters[1].name, "Solo");
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(Track, TheAccessibleChildrenNameTheMarksHandlesPlayheadAndLane) {
    MediaItem item = sixtySeconds();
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

} // namespace
} // namespace tamber::uitest
