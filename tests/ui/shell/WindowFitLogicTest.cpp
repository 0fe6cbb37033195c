/*
 * Checks window geometry on fixed numbers, so no widget has to be shown. A frame goes to text and
 * back, counts as worth storing only from a certain width, and comes back only where a screen can
 * show part of it. The remaining cases weigh what a window system reports after a resize or a
 * placement: a frame size that may be out of date, and a move that may have to be undone.
 */
#include "ui/shell/WindowFitLogic.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace WindowFitLogic;

TEST(WindowFitLogic, FrameTextRoundTrips) {
    EXPECT_EQ(frameText(QRect(120, 80, 1500, 940)), QStringLiteral("{{120, 80}, {1500, 940}}"));
    EXPECT_EQ(parseFrame(QStringLiteral("{{120, 80}, {1500, 940}}")), QRect(120, 80, 1500, 940));
    EXPECT_EQ(parseFrame(QStringLiteral("{{-1800,0},{1800,1000}}")), QRect(-1800, 0, 1800, 1000));
    // Empty text, a zero or negative width, missing braces and a letter in place of a number all
    // give no frame.
    for (const char* bad : {"", "{{0, 0}, {0, 940}}", "{{0, 0}, {-5, 940}}", "120 80 1500 940", "{{a, 0}, {1, 1}}"})
        EXPECT_EQ(parseFrame(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(WindowFitLogic, OnlyAFrameClearlyWiderThanTheStartScreenIsTheEditors) {
    EXPECT_TRUE(storesEditorFrame(false, 1500, 1100));
    // The margin is strict: 1160 is exactly 60 more than 1100 and is refused, while 1161 passes.
    EXPECT_FALSE(storesEditorFrame(false, 1160, 1100));
    EXPECT_TRUE(storesEditorFrame(false, 1161, 1100));
    EXPECT_FALSE(storesEditorFrame(true, 1800, 1100));
}

TEST(WindowFitLogic, AStaleFrameReportKeepsTheLastPlausibleDecoration) {
    const QSize titleBar(2, 25);
    struct Case {
        const char* what;
        QSize window, reportedFrame, expected;
    };
    const Case cases[] = {
        {"a frame measured against the window", QSize(1500, 940), QSize(1502, 965), titleBar},
        {"a window without decoration", QSize(1500, 940), QSize(1500, 940), QSize(0, 0)},
        // Seen on a busy machine right after the start screen grew into the editor.
        {"a frame still measured against the old size, smaller", QSize(1500, 940), QSize(294, 288), titleBar},
        {"a frame still measured against the old size, larger", QSize(966, 522), QSize(1502, 965), titleBar},
    };
    // The decoration is the reported size minus the window: 1502 - 1500 and 965 - 940 give (2,
    // 25). A negative difference, or one as large as 536 by 443 in the last case, yields the third
    // argument instead.
    for (const Case& c : cases)
        EXPECT_EQ(decoration(c.window, c.reportedFrame, titleBar), c.expected) << c.what;
}

TEST(WindowFitLogic, ASavedFrameComesBackOnlyOnAScreenItMeets) {
    const std::vector<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(restoredFrame(QRect(50, 40, 1800, 1000), screens), QRect(50, 40, 1800, 1000));
    // Only a 200 by 124 corner lies on the second screen, yet the frame returns unchanged.
    EXPECT_EQ(restoredFrame(QRect(3000, 900, 800, 600), screens), QRect(3000, 900, 800, 600));
    EXPECT_EQ(restoredFrame(QRect(-2000, 0, 1800, 1000), screens), std::nullopt);
    EXPECT_EQ(restoredFrame(std::nullopt, screens), std::nullopt);
}

TEST(WindowFitLogic, AMoveStaysOnlyWhenItShowsMoreOfTheWindow) {
    struct Case {
        const char* what;
        QRect moved;
        QPoint put;
        bool stays;
    };
    const QRect screen(0, 0, 1600, 1000);
    // Both places are compared at the moved size. In the first case 1600 by 1000 shows after the
    // move against 1552 by 983 at the put point, so the move stays; a tie, as in the third, does
    // not.
    const Case cases[] = {
        {"grown past the edge by the user, moved back onto the screen", {0, 0, 1802, 1021}, {48, 17}, true},
        {"placed by the small size it mapped at, past the edge", {652, 306, 1502, 965}, {49, 17}, false},
        {"moved elsewhere on the screen, whole either way", {10, 10, 1502, 965}, {49, 17}, false},
        {"put partly off the screen, moved wholly onto it", {98, 35, 1502, 965}, {400, 300}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowFitLogic::moveStays(screen, c.moved, c.put), c.stays) << c.what;
}

} // namespace

} // namespace tamber
