/*
 * Checks the timeline's arithmetic without any widget: how many pictures fit a width, where ruler
 * marks fall, and how pixels of dragging become times. Most tests run a table of inputs and
 * expected results through one function. Zero widths, very short sources and values that are not
 * finite appear throughout, because the results go on to positions and stored trim points. An
 * empty optional means that there is no time to give, or that a trim point is cleared.
 */
#include "ui/timeline/TimelineLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamber::ui {
namespace {

namespace L = TimelineLogic;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The count is the width divided by 90, rounded down, and at least 4. A width of 540 gives 6 slots
// of 90, while 89 still gives 4, each 22.25 wide.
TEST(TimelineLogic, SlotsFollowTheWidthInWholeNinetiesAndNeverFallBelowFour) {
    struct Case {
        double width;
        int slots;
        double slotWidth;
    } cases[] = {{300, 4, 75}, {450, 5, 90}, {540, 6, 90}, {0, 4, 0}, {89, 4, 22.25}};
    for (const Case& c : cases) {
        EXPECT_EQ(L::slotCount(c.width), c.slots) << c.width;
        EXPECT_DOUBLE_EQ(c.width / L::slotCount(c.width), c.slotWidth) << c.width;
    }
    // A load is keyed by the whole ninetieths: 450 → 460 keeps the key, 450 → 540 changes it.
    EXPECT_EQ(L::slotKey(450), L::slotKey(460));
    EXPECT_NE(L::slotKey(450), L::slotKey(540));
    EXPECT_EQ(L::slotKey(nan), 0);
}

// Slot i of n sits at (i + 0.5) / n of the length, so the first of four over 60 s is at 0.125 × 60
// = 7.5.
TEST(TimelineLogic, SlotTimesSitInTheMiddleOfTheirShareOfTheSource) {
    EXPECT_DOUBLE_EQ(L::slotTime(0, 4, 60), 7.5);
    EXPECT_DOUBLE_EQ(L::slotTime(3, 4, 60), 52.5);
    // A source of no length takes every picture at its start.
    EXPECT_DOUBLE_EQ(L::slotTime(2, 5, 0), 0);
}

// The limits belong to the finer step: 60 s still gets marks every 5 s and 61 s every 10, just as
// 3600 s keeps 300 and 3601 s goes to 600.
TEST(TimelineLogic, RulerSteps) {
    struct Case {
        double length;
        double step;
    } cases[] = {{61, 10}, {60, 5}, {301, 60}, {1201, 300}, {3600, 300}, {3601, 600}, {0.1, 5}};
    for (const Case& c : cases) EXPECT_EQ(L::rulerStep(c.length), c.step) << c.length;
}

// A length that is zero, negative or not a number becomes 0.1, so later divisions by it are sound.
// Lane heights are held between 28 and 60.
TEST(TimelineLogic, TrackLengthAndLaneHeightStayInTheirBounds) {
    EXPECT_DOUBLE_EQ(L::trackDuration(0), 0.1);
    EXPECT_DOUBLE_EQ(L::trackDuration(nan), 0.1);
    EXPECT_DOUBLE_EQ(L::trackDuration(-4), 0.1);
    EXPECT_DOUBLE_EQ(L::trackDuration(60), 60);
    EXPECT_DOUBLE_EQ(L::laneHeight(100), 28);
    EXPECT_DOUBLE_EQ(L::laneHeight(130), 42);
    EXPECT_DOUBLE_EQ(L::laneHeight(400), 60);
}

// Halves round up, so 2.5 is stored as 3, and the result is then held to 1…60. Values that are not
// finite fall back to 5 and not to either limit.
TEST(TimelineLogic, MinutesAreStoredAsAWholeNumberFromOneToSixty) {
    struct Case {
        double typed;
        double stored;
    } cases[] = {{0, 1}, {0.4, 1}, {2.5, 3}, {-3, 1}, {75, 60}, {nan, 5}, {inf, 5}, {7, 7}};
    for (const Case& c : cases) EXPECT_EQ(L::normalisedMinutes(c.typed), c.stored) << c.typed;
}

// The first member of TrimWrite says whether to write at all, and the second is the new point. A
// write with no point clears the trim, which differs from writing nothing. With the Out point at
// 40, an In at 39.5 is pulled back to 39 to keep one second.
TEST(TimelineLogic, InAndOutToolsKeepOneSecondAndClearNearTheEnds) {
    // A 60 s file kept from 10 to 40.
    struct Case {
        const char* name;
        bool isIn;
        double playhead;
        L::TrimWrite write;
    } cases[] = {
        {"In at 0.03 s", true, 0.03, {true, std::nullopt}},
        {"In at 20 s", true, 20, {true, 20.0}},
        {"In after the Out point less 1 s", true, 39.5, {true, 39.0}},
        {"Out within 0.05 s of the end", false, 59.97, {true, std::nullopt}},
        {"Out at 30 s", false, 30, {true, 30.0}},
        {"Out before the In point plus 1 s", false, 10.2, {true, 11.0}},
        {"a playhead that is not a number", true, nan, {false, std::nullopt}},
    };
    for (const Case& c : cases) EXPECT_EQ(L::setTrim(c.isIn, c.playhead, 10, 40, 60), c.write) << c.name;
    // A file shorter than the kept second gets no In point before its start.
    EXPECT_EQ(L::setTrim(true, 0.3, 0, 0.5, 0.5), (L::TrimWrite{true, std::nullopt}));
}

// Pixels cannot be turned into seconds at width 0, so the functions return nothing instead of
// dividing by it. A travel that is not a number is refused in the same way even at a real width.
TEST(TimelineLogic, WithoutAWidthNothingIsNamedOrWritten) {
    EXPECT_FALSE(L::scrubTime(450, 60, 0));
    EXPECT_FALSE(L::chapterDragTime(10, 40, 60, 0));
    EXPECT_FALSE(L::handleDrag(false, 60, -300, 60, 0, 0, 60, 60));
    EXPECT_FALSE(L::handleDrag(true, 0, 30, 60, 0, 0, 60, 60));
    EXPECT_EQ(L::xOf(30, 60, 0), 0);
    EXPECT_FALSE(L::handleDrag(false, 60, nan, 60, 900, 0, 60, 60));
}

// Half a second from both ends of a 0.1 s track would ask for at least 0.5 and at most −0.4, which
// no time can meet. Whatever comes back must still lie on the track.
TEST(TimelineLogic, AChapterDragOnAVeryShortTrackNeverGivesANegativeTime) {
    // A failed probe leaves D = 0.1.
    for (double travel : {-1e9, -5.0, 0.0, 5.0, 1e9, inf, -inf, nan}) {
        const auto t = L::chapterDragTime(0.05, travel, 0.1, 900);
        // Returning nothing is an accepted answer here; only a time that is given has to be in
        // range.
        if (!t) continue;
        EXPECT_TRUE(std::isfinite(*t)) << travel;
        EXPECT_GE(*t, 0) << travel;
        EXPECT_LE(*t, 0.1) << travel;
    }
}

// At 900 px for 60 s, 15 px make a second, so 360 px move the chapter from 10 to 34. Longer drags
// stop at 0.5 and 59.5.
TEST(TimelineLogic, AChapterDragStaysHalfASecondFromBothEnds) {
    EXPECT_DOUBLE_EQ(*L::chapterDragTime(10, 360, 60, 900), 34);
    EXPECT_DOUBLE_EQ(*L::chapterDragTime(10, 9000, 60, 900), 59.5);
    EXPECT_DOUBLE_EQ(*L::chapterDragTime(10, -9000, 60, 900), 0.5);
}

// The point is limited but the playhead follows the pointer. Dragging In from 10 by 600 px adds 40
// s, so the playhead goes to 50 while the point stops at 39, one second before Out.
TEST(TimelineLogic, HandleDrags) {
    // 60 s file on 900 px: 15 px a second. Kept 10 … 40.
    struct Case {
        const char* name;
        bool isIn;
        double start, travel;
        std::optional<double> point;
        double playhead;
    } cases[] = {
        {"In to 0.03 s clears it", true, 10, -149.55, std::nullopt, 0.03},
        {"In past the Out point stops 1 s before it", true, 10, 600, 39, 50},
        {"Out past the In point stops 1 s after it", false, 40, -600, 11, 0},
        {"Out to the end clears it", false, 40, 299.5, std::nullopt, 59.9666},
        {"Out to 30 s", false, 40, -150, 30, 30},
    };
    for (const Case& c : cases) {
        const auto move = L::handleDrag(c.isIn, c.start, c.travel, 60, 900, 10, 40, 60);
        ASSERT_TRUE(move) << c.name;
        EXPECT_EQ(move->point.has_value(), c.point.has_value()) << c.name;
        if (move->point && c.point) {
            EXPECT_NEAR(*move->point, *c.point, 1e-6) << c.name;
        }
        // The tolerance is wider here because the table gives 59.9666 for 40 + 299.5 / 15, which
        // is 59.96667.
        EXPECT_NEAR(move->playhead, c.playhead, 1e-3) << c.name;
    }
}

TEST(TimelineLogic, FrameRatesByStandard) {
    EXPECT_DOUBLE_EQ(L::frameRate(TVStandard::pal), 25);
    EXPECT_DOUBLE_EQ(L::frameRate(TVStandard::ntsc), 30000.0 / 1001);
    EXPECT_DOUBLE_EQ(L::frameRate(TVStandard::film), 24000.0 / 1001);
}

} // namespace
} // namespace tamber::ui
