#include "ui/main/MainViewLogic.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamber::ui {
namespace {

using namespace MainViewLogic;

TEST(MainViewLogic, SideColumnsWithoutAProjectAre210And260) {
    EXPECT_EQ(leftWidth(1484, 0, 0), 210);
    EXPECT_EQ(inspectorWidth(1484, 0), 260);
}

TEST(MainViewLogic, LeftColumnGrowsWithNamesUpToAFifth) {
    struct Case {
        double width, details, media, left;
    } cases[] = {
        {1484, 0, 150, 210},    // short names: the floor
        {1484, 230, 0, 230},    // the widest details line wins over the floor
        {1484, 0, 280, 280},    // longer names widen it
        {1484, 0, 900, 297},    // up to a fifth of the row (296.8 rounds to 297)
        {1484, 320, 900, 320},  // the details line is never cut, even past a fifth
        {1000, 0, 900, 210},    // a fifth of 1000 is 200, under the floor: the floor holds
    };
    for (const Case& c : cases)
        EXPECT_EQ(leftWidth(c.width, c.details, c.media), c.left) << c.width << " " << c.details << " " << c.media;
}

TEST(MainViewLogic, InspectorWantsItsTextsWithinAFifth) {
    struct Case {
        double width, fit, inspector;
    } cases[] = {{1484, 200, 260}, {1484, 280, 280}, {1484, 500, 297}, {1000, 500, 260}, {1500, 300, 300}};
    for (const Case& c : cases) EXPECT_EQ(inspectorWidth(c.width, c.fit), c.inspector) << c.width << " " << c.fit;
}

TEST(MainViewLogic, TimelineHeight) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double height, stored, timeline;
    } cases[] = {
        {600, 0, 144},     // automatic: 0.24 × H
        {900, 0, 170},     // automatic: at most 170
        {822, 0, 170},     // the default window's columns row
        {380, 0, 120},     // H − 269 under 120: 120 whatever is stored
        {380, 400, 120},
        {600, 300, 300},   // a dragged height
        {600, 500, 331},   // kept under H − 269
        {600, 50, 120},    // never under 120
        {600, -5, 144},    // not above 0: automatic
        {600, nan, 144},   // a damaged setting: automatic
        {600, inf, 144},
    };
    for (const Case& c : cases) EXPECT_EQ(timelineHeight(c.height, c.stored), c.timeline) << c.height << " " << c.stored;
}

// What the tools and the track need to show whole raises the least height above 120.
TEST(MainViewLogic, TimelineHeightMakesRoomForItsContent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double height, stored, least, timeline;
    } cases[] = {
        {600, 0, 182, 182},    // the lowest window with tools on two lines: above 0.24 × H
        {600, 0, 100, 144},    // content that fits 0.24 × H changes nothing
        {900, 0, 182, 182},    // above the automatic 170
        {900, 0, 150, 170},
        {600, 130, 182, 182},  // a dragged height under what the content needs
        {600, 300, 182, 300},
        {380, 0, 182, 182},    // a short row: the content before the viewer's 260
        {600, 0, nan, 144},    // nothing known: the rule alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(timelineHeight(c.height, c.stored, c.least), c.timeline) << c.height << " " << c.stored << " " << c.least;
}

TEST(MainViewLogic, DraggingStoresTheClampedHeight) {
    struct Case {
        double height, start, dy, stored;
    } cases[] = {
        {600, 170, -50, 220},   // 50 up from 170
        {489, 170, -50, 220},   // just room for it
        {480, 170, -50, 211},   // H − 269
        {600, 170, 500, 120},   // far down
        {300, 170, -50, 120},   // no room at all: 120
    };
    for (const Case& c : cases) EXPECT_EQ(draggedHeight(c.height, c.start, c.dy), c.stored) << c.height << " " << c.dy;
    EXPECT_EQ(draggedHeight(600, 182, 500, 182), 182);  // far down: what the content needs
    EXPECT_EQ(draggedHeight(600, 182, -50, 182), 232);
}

} // namespace
} // namespace tamber::ui
