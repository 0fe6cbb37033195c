/*
 * Checks what the track paints and how often it loads its thumbnails, by probing pixels of a real
 * pane and by reading two counters. Each test makes a project first and then calls showPane, which
 * builds the window around the selected item. Thumbnails arrive later than the pane, so tests that
 * look at their pixels wait for thumbsLoaded and run the event loop before grabbing.
 * FrameGrabPool's counter is shared, so it is compared with an earlier reading, while loads() is
 * read from the track itself.
 */
#include "TimelineTestSupport.h"

#include "editor/ListPictures.h"
#include "ui/theme/Colors.h"

#include <cmath>

namespace tamber::uitest {
namespace {

using TrackPixels = TimelineTest;

// Slot i's inside, a few pixels in from its edges (clear of the lane's outline and the marks).
QRect slotInside(const ui::TimelineTrack& track, int i) {
    // The slots share the lane's width equally and are counted from x = 0: in a 900 px lane with
    // ten slots, slot 3 starts at 270 and this gives 276 to 354. thumbs() must not be empty,
    // because its size is the divisor.
    const QRectF lane = track.laneRect();
    const double w = lane.width() / double(track.thumbs().size());
    return QRectF(i * w + 6, lane.top() + 4, w - 12, lane.height() - 8).toAlignedRect();
}

TEST_F(TrackPixels, ThePlayheadIsRedAndThePickedMarkWhiteAmongYellowOnes) {
    makeProject({sixtySeconds()});
    showPane();
    // Starts away from both marks, so that red at 20 s shows the click moved the playhead.
    model->setPlayhead(45);
    const double x20 = track()->xOf(20);
    press(track(), {x20, markY()});
    release(track(), {x20, markY()});  // picks "Bridge" and moves the playhead to 20 s
    const double head = track()->xOf(20);
    const double below = track()->laneRect().bottom() + 3;
    // At 900 px a second is 15 px, so the marks at 10 and 20 s stand at 150 and 300 and their
    // labels are probed at 141 and 291. The start mark is probed to the right, since 9 px to its
    // left would be outside the track.
    expectProbes(window.get(), {
        {"the playhead under the lane", track(), QPoint(int(head), int(below)), ui::tamberRed},
        {"the picked mark's label", track(), QPoint(int(x20) - 9, int(markY())), Qt::white},
        {"the other mark's label", track(), QPoint(int(track()->xOf(10)) - 9, int(markY())), ui::systemYellow},
        {"the start mark's label", track(), QPoint(int(track()->xOf(0)) + 2, int(markY())), ui::systemYellow},
    });
    saveShot(window.get(), "timeline-video");

}

TEST_F(TrackPixels, EverySlotOfATestPictureShowsAPictureAndASecondLoadGrabsNothing) {
    const auto clip = lavfiClip(dir.path(), "pattern.mp4", 8);
    makeProject({video("Pattern", clip.string(), 8)});
    showPane(900);
    ASSERT_TRUE(waitUntil([&] { return track()->thumbsLoaded(); }));
    QCoreApplication::processEvents();
    const QImage picture = grabbed(track());
    ASSERT_EQ(track()->thumbs().size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_GT(colourSpread(picture, slotInside(*track(), i)), 0.05) << "slot " << i;
    saveShot(window.get(), "timeline-thumbnails");

    // The same item at the same width again, in a new pane: every slot comes from the cache.
    const size_t grabs = FrameGrabPool::shared().started();
    // Destroys the old track with its pictures, so the new one has to get them from outside the
    // pane. The pane pointer dangles until showPane sets it again, so track() must not be called
    // in between.
    window.reset();
    showPane(900);
    ASSERT_TRUE(waitUntil([&] { return track()->thumbsLoaded(); }));
    EXPECT_EQ(FrameGrabPool::shared().started(), grabs);
    // A load that made nothing would leave the grab count unchanged too, hence the check for a
    // picture.
    EXPECT_FALSE(track()->thumbs().front().isNull());
}

TEST_F(TrackPixels, ResizingWithinASlotReloadsNothing) {
    const auto clip = lavfiClip(dir.path(), "pattern.mp4", 2);
    makeProject({video("Pattern", clip.string(), 2)});
    showPane(450);
    ASSERT_TRUE(waitUntil([&] { return track()->thumbsLoaded(); }));
    const int loads = track()->loads();
    EXPECT_EQ(track()->thumbs().size(), 5u);
    // Slots come to 90 px at 450 and 540 px. At 460 px there are still five, so the load stands.
    window->resize(window->width() + 10, window->height());  // 460
    QCoreApplication::processEvents();
    EXPECT_EQ(track()->loads(), loads);
    // A trim, a chapter and the playhead reload nothing either.
    model->edit("Trim", [](Project& p) { p.media[0].inPoint = 0.5; });
    model->media().addChapter(model->openProject()->media[0].id, 1.0);
    model->setPlayhead(1.2);
    QCoreApplication::processEvents();
    EXPECT_EQ(track()->loads(), loads);
    window->resize(window->width() + 80, window->height());  // 540
    QCoreApplication::processEvents();
    EXPECT_EQ(track()->loads(), loads + 1);
    EXPECT_EQ(track()->thumbs().size(), 6u);
}

TEST_F(TrackPixels, AMissingFileLeavesTheSlotsDarkGreyWithoutAMessage) {
    makeProject({video("Gone", (dir / "gone.mp4").string(), 60)});
    model->setStatus("");
    showPane();
    ASSERT_TRUE(waitUntil([&] { return track()->thumbsLoaded(); }));
    QCoreApplication::processEvents();
    const QImage picture = grabbed(track());
    for (int i = 0; i < int(track()->thumbs().size()); ++i) {
        const QRect inside = slotInside(*track(), i);
        // Clear of the marks and handles: the slot's middle column, low in the lane.
        const QPoint at(inside.center().x(), inside.bottom() - 2);
        // At 15 px a second the two times fall at x 150 and 300. With ten slots, the middles of
        // slots 1 and 3, about 135 and 315, are within 20 px of them and are left out.
        if (std::abs(at.x() - track()->xOf(10)) < 20 || std::abs(at.x() - track()->xOf(20)) < 20) continue;
        EXPECT_TRUE(colorNear(picture.pixelColor(at), QColor(26, 26, 26))) << "slot " << i;
    }
    EXPECT_EQ(model->status(), "");
    EXPECT_TRUE(prompter.alerts.empty());
}

TEST_F(TrackPixels, ALoadReplacedMidWayStopsAfterItsCurrentSlot) {
    const auto clip = lavfiClip(dir.path(), "pattern.mp4", 2);
    makeProject({video("Pattern", clip.string(), 2)});
    const size_t before = FrameGrabPool::shared().started();
    // Alive before the pane exists, so the first load already runs under it, and kept to the end
    // of the test.
    const SlowTools slow(std::chrono::milliseconds(400));
    showPane(450);
    const int loads = track()->loads();
    window->resize(window->width() + 90, window->height());  // 540: six slots, a new load
    QCoreApplication::processEvents();
    ASSERT_EQ(track()->loads(), loads + 1);
    ASSERT_TRUE(waitUntil([&] { return track()->thumbsLoaded(); }));
    ASSERT_EQ(track()->thumbs().size(), 6u);
    for (const QImage& thumb : track()->thumbs()) EXPECT_FALSE(thumb.isNull());
    // Each replaced load grabbed at most the slot it was making.
    EXPECT_LE(FrameGrabPool::shared().started() - before, size_t(track()->loads() - 1 + 6));
}

TEST_F(TrackPixels, AnAbsurdLengthStillDrawsAtOnce) {
    makeProject({video("Broken", (dir / "broken.mp4").string(), 1e12)});
    showPane();
    // Drawing must not do work for each second of the video: 1e12 rounds of anything would go far
    // past the limit.
    const auto stall = longestStall([&] { grabbed(track()); });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(500)));
}

} // namespace
} // namespace tamber::uitest
