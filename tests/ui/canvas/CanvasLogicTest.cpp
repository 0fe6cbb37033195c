// The canvas's rules without a widget: placement, snapping, moving, resizing, spacing, route
// drags and the spans live previews loop.
#include "ui/canvas/CanvasLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamber::ui {
namespace {

namespace L = CanvasLogic;

// The scale is the smaller of the two ratios of available to design size, and the space left over
// is split evenly. In the first case 800 / 720 = 1.11 is under 800 / 576 = 1.39, so the canvas is
// 800 × 640 with (800 − 640) / 2 = 80 above it. The third case is limited by height instead and is
// centred across.
TEST(CanvasLogic, TheDesignAreaIsScaledToFitAndCentred) {
    const struct {
        QSizeF available;
        Size design;
        double scale;
        QRectF canvas;
    } cases[] = {
        {{800, 800}, {720, 576}, 800.0 / 720, {0, 80, 800, 640}},
        {{1024, 576}, {1024, 576}, 1, {0, 0, 1024, 576}},
        {{600, 100}, {1920, 1080}, 100.0 / 1080, {(600 - 1920 * 100.0 / 1080) / 2, 0, 1920 * 100.0 / 1080, 100}},
        // A design size that means nothing is drawn at 1920 × 1080's shape.
        {{1920, 1080}, {0, 0}, 1, {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        const L::Placement p = L::place(c.available, c.design);
        EXPECT_NEAR(p.scale, c.scale, 1e-9) << c.design.width;
        EXPECT_NEAR(p.canvas.x(), c.canvas.x(), 1e-9);
        EXPECT_NEAR(p.canvas.y(), c.canvas.y(), 1e-9);
        EXPECT_NEAR(p.canvas.width(), c.canvas.width(), 1e-9);
        EXPECT_NEAR(p.canvas.height(), c.canvas.height(), 1e-9);
    }
    EXPECT_NEAR(L::place({800, 800}, {720, 576}).scale, 1.1111, 1e-4);
}

// A design wider than 1920 shrinks in proportion, here to half; a narrower one keeps its size and
// is not enlarged.
TEST(CanvasLogic, PicturesAreAtMost1920PixelsWide) {
    EXPECT_EQ(L::picturePixels({3840, 2160}), QSize(1920, 1080));
    EXPECT_EQ(L::picturePixels({1920, 1080}), QSize(1920, 1080));
    EXPECT_EQ(L::picturePixels({720, 576}), QSize(720, 576));
}

TEST(CanvasLogic, NearestPrefersTheSmallestDistanceThenTheEarlierCandidateAndLine) {
    const double W = 1000;
    const std::vector<double> lines{0.5 * W, 0.1 * W, 0.9 * W, 300};
    // A group whose left edge is 3 from 0.1 W and whose centre is 3 from 0.5 W: the left edge.
    {
        // Each candidate is 3 from a line, so distance cannot decide and the first candidate wins,
        // although 500 stands before 100 in the list. The shift is line less candidate, 100 − 103
        // = −3, ready to be added to the group's position.
        const auto hit = L::nearest({103, 503, 903 + 0}, lines, 7);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->line, 100);
        EXPECT_EQ(hit->shift, -3);
    }
    const struct {
        std::vector<double> lines;
        double candidate;
        double line;
    } ties[] = {
        {{500, 100}, 300, 500},         // 0.5 W before 0.1 W ...
        {{100, 900}, 500, 100},         // ... before 0.9 W ...
        {{900, 910}, 905, 900},         // ... before other elements
    };
    // Each candidate lies midway between its two lines (300 is 200 from both 500 and 100), so only
    // the order of the lines decides. The tolerance of 1000 keeps both in reach.
    for (const auto& t : ties) {
        const auto hit = L::nearest({t.candidate}, t.lines, 1000);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->line, t.line) << t.candidate;
    }
    // A distance equal to the tolerance still snaps. A NaN candidate or an empty list must give no
    // hit, not a shift that is no number.
    EXPECT_FALSE(L::nearest({0}, {8}, 7));
    EXPECT_TRUE(L::nearest({0}, {7}, 7));
    EXPECT_FALSE(L::nearest({std::nan("")}, {0}, 7));
    EXPECT_FALSE(L::nearest({}, {0}, 7));
}

// Seven is divided by the scale, 7 / 0.5 = 14 and 7 / 2 = 3.5, so the reach in design units
// shrinks as the canvas is enlarged.
TEST(CanvasLogic, TheSnapToleranceIsSevenCanvasPoints) {
    EXPECT_EQ(L::snapTolerance(0.5), 14);
    EXPECT_EQ(L::snapTolerance(2), 3.5);
}

TEST(CanvasLogic, AMoveSnapsTheGroupToTheClosestGuide) {
    // A 100 × 40 group at (397, 300) in a 1000 × 600 design: the centre is 3 from 0.5 W.
    const Rect group{397, 300, 100, 40};
    {
        // Even a drag of nothing snaps: the right edge goes from 497 to 500, and snapX reports the
        // line it met.
        const L::Move m = L::move(group, 0, 0, 1, {1000, 600}, {}, true);
        // Left 397 → 0.5 W is 103 away; centre 447; right 497 is 3 from 500.
        EXPECT_EQ(m.dx, 3);
        EXPECT_EQ(m.snapX, std::vector<double>{500});
    }
    {
        // Alt: nothing snaps.
        const L::Move m = L::move(group, 0, 0, 1, {1000, 600}, {}, false);
        EXPECT_EQ(m.dx, 0);
        EXPECT_TRUE(m.snapX.empty());
    }
    {
        // Another element's top edge at 345 catches the group's bottom edge 340 + 4 = 344.
        const L::Move m = L::move(group, 0, 8, 2, {1000, 600}, {{0, 345, 10, 10}}, true);
        // The drag of 8 at scale 2 is 4 design units, and the snap adds 1 more. The top edge, then
        // at 304, is 4 from half the height, 300, which is beyond the reach of 7 / 2 = 3.5.
        EXPECT_EQ(m.dy, 5);
        EXPECT_EQ(m.snapY, std::vector<double>{345});
    }
}

// Snapping is off so that the half point reaches the rounding: 10.5 becomes 11 and −10.5 becomes
// −11. Rounding halves to even would give 10 and −10 instead. The size is left alone.
TEST(CanvasLogic, AHalfPointDragAtScaleOneRoundsTheOriginAwayFromZero) {
    const L::Move m = L::move({10, 10, 20, 20}, 0.5, 0.5, 1, {10000, 10000}, {}, false);
    const Rect moved = L::movedFrame({10, 10, 20, 20}, m.dx, m.dy);
    EXPECT_EQ(moved.x, 11);
    EXPECT_EQ(moved.y, 11);
    EXPECT_EQ(moved.width, 20);
    EXPECT_EQ(L::movedFrame({-10, 0, 1, 1}, -0.5, 0).x, -11);
}

// Corners count 0 top left, 1 top right, 2 bottom left, 3 bottom right, and the opposite corner
// stays put. With the aspect kept, dragging corner 3 by 50 makes the width 250 and the height 100
// × 250 / 200 = 125.
TEST(CanvasLogic, CornersResizeWithTheAspectKeptUnlessFree) {
    const Rect start{100, 100, 200, 100};
    const struct {
        int corner;
        double dx, dy;
        bool free;
        Rect expected;
    } cases[] = {
        {3, 50, 0, true, {100, 100, 250, 100}},
        {3, 50, 0, false, {100, 100, 250, 125}},
        // Top left: the bottom edge stays.
        {0, -100, 0, false, {0, 50, 300, 150}},
        {0, -100, 30, true, {0, 130, 300, 70}},
        {1, 20, -10, true, {100, 90, 220, 110}},
        {2, 40, 10, true, {140, 100, 160, 110}},
    };
    for (const auto& c : cases) {
        const auto r = L::resized(start, c.corner, c.dx, c.dy, c.free);
        // The result is optional, so the test must stop here before an empty one is dereferenced
        // below.
        ASSERT_TRUE(r) << c.corner;
        EXPECT_EQ(*r, c.expected) << c.corner << " " << c.dx << " " << c.dy;
    }
}

// A box must come out more than 12 wide and more than 8 high; otherwise there is no result, and
// the caller has to handle that.
TEST(CanvasLogic, BoxesTooSmallOrWithoutAStartSizeAreIgnored) {
    const Rect start{0, 0, 100, 100};
    EXPECT_FALSE(L::resized(start, 3, -88, 0, true));   // 12 wide
    EXPECT_TRUE(L::resized(start, 3, -87, 0, true));    // 13 wide
    EXPECT_FALSE(L::resized(start, 3, 0, -92, true));   // 8 high
    EXPECT_TRUE(L::resized(start, 3, 0, -91, true));    // 9 high
    // A layer of no width (a Photoshop layer, a hand-edited file) has no aspect: nothing changes,
    // and nothing that is not finite comes out.
    EXPECT_FALSE(L::resized({10, 10, 0, 50}, 0, -40, 0, false));
    EXPECT_FALSE(L::resized({10, 10, 50, 0}, 3, 40, 40, false));
    const double inf = std::numeric_limits<double>::infinity();
    // A value that is not finite is refused whether it comes from the drag or from the starting
    // frame.
    EXPECT_FALSE(L::resized({10, 10, 50, 50}, 3, inf, 0, true));
    EXPECT_FALSE(L::resized({std::nan(""), 10, 50, 50}, 3, 1, 1, true));
}

// The size grows with the box, size × new height / old height: 40 × 100 / 50 = 80. Only the result
// is held to 8 … 400.
TEST(CanvasLogic, TextSizesFollowTheBoxHeightWithinEightAndFourHundred) {
    EXPECT_EQ(L::resizedTextSize(40, 50, 100), 80);
    EXPECT_EQ(L::resizedTextSize(40, 50, 515), 400);  // would be 412
    EXPECT_EQ(L::resizedTextSize(40, 50, 5), 8);      // would be 4
    EXPECT_EQ(L::resizedTextSize(10, 50, 45), 9);
}

// The near edges go down and the far edges up: x from 10.5 to 20.5 becomes 10 to 21, so 11 wide.
// Flooring the origin and keeping the width of 10 would cut off the last half unit.
TEST(CanvasLogic, IntegralRectanglesHoldTheirRectangle) {
    EXPECT_EQ(L::integral({10.5, 20.2, 10, 10.1}), (Rect{10, 20, 11, 11}));
    EXPECT_EQ(L::integral({10, 20, 10, 10}), (Rect{10, 20, 10, 10}));
}

// 1920 / 45 = 42.7 gives 43 and 1024 / 45 = 22.8 gives 23, while 352 / 45 = 7.8 is raised to 12.
TEST(CanvasLogic, ButtonsAreKeptApartByAFortyFifthOfTheWidthAtLeastTwelve) {
    EXPECT_EQ(L::spacingPixels(1920), 43);
    EXPECT_EQ(L::spacingPixels(720), 16);
    EXPECT_EQ(L::spacingPixels(1024), 23);
    EXPECT_EQ(L::spacingPixels(352), 12);
    EXPECT_EQ(L::spacingNote(1024),
              "Buttons are kept at least 23 pixels apart so each highlight stays clear on the TV.");
}

// Positive y points down. A drag is sideways only when it is longer across than down, so the
// diagonal (10, 10) counts as down, and no movement at all gives up.
TEST(CanvasLogic, RouteDragsPickTheirDirectionAndShortOnesAreClicks) {
    EXPECT_EQ(L::routeDirection(10, 10), Direction::down);
    EXPECT_EQ(L::routeDirection(10, -10), Direction::up);
    EXPECT_EQ(L::routeDirection(10, 9), Direction::right);
    EXPECT_EQ(L::routeDirection(-10, 9), Direction::left);
    EXPECT_EQ(L::routeDirection(0, 0), Direction::up);
    EXPECT_TRUE(L::isClick(2, 3));
    EXPECT_TRUE(L::isClick(3.9, 0));
    // A drag of exactly 4 is already a route.
    EXPECT_FALSE(L::isClick(4, 0));
}

// Results are in canvas points: the rectangle's middle is x = 60, so at scale 2 the upper and
// lower edges sit at 120, with y = 20 × 2 = 40 and 60 × 2 = 120.
TEST(CanvasLogic, EdgesAreTheMiddlesOfTheFacingSides) {
    const Rect r{10, 20, 100, 40};
    EXPECT_EQ(L::edge(Direction::up, r, 2), QPointF(120, 40));
    EXPECT_EQ(L::edge(Direction::down, r, 2), QPointF(120, 120));
    EXPECT_EQ(L::edge(Direction::left, r, 2), QPointF(20, 80));
    EXPECT_EQ(L::edge(Direction::right, r, 2), QPointF(220, 80));
}

TEST(CanvasLogic, TheRemoteHitsAButtonWithinSixUnitsOfItsFrame) {
    DiscMenu menu;
    MenuElement a, b;
    a.frame = {100, 100, 50, 20};
    b.frame = {100, 300, 50, 20};
    menu.elements = {a, b};
    MenuButton ba, bb;
    ba.elementIDs = {a.id};
    bb.elementIDs = {b.id};
    menu.buttons = {ba, bb};
    // The frame starts at x = 100, so 94 is the last hit and 93 misses. Below, 326 is the second
    // frame's bottom, 320, plus 6. The hit gives the button that lists the element, not the
    // element.
    ASSERT_TRUE(L::remoteHit(menu, 94, 100));
    EXPECT_EQ(L::remoteHit(menu, 94, 100)->id, ba.id);
    EXPECT_EQ(L::remoteHit(menu, 125, 326)->id, bb.id);
    EXPECT_FALSE(L::remoteHit(menu, 93, 100));
    EXPECT_FALSE(L::remoteHit(menu, 125, 200));
}

TEST(CanvasLogic, TheMarqueePicksVisibleUnlockedElementsByTheirHitBoxes) {
    DiscMenu menu;
    MenuElement title, hidden, preview;
    title.frame = {0, 0, 100, 50};  // the first element: locked by default
    hidden.frame = {200, 0, 100, 50};
    hidden.hidden = true;
    preview.frame = {400, 0, 100, 50};
    preview.caption = TextStyle{};
    preview.caption->size = 20;
    menu.elements = {title, hidden, preview};
    // This marquee covers the title and the hidden element, and neither may be picked.
    EXPECT_TRUE(L::marqueePick(menu, {0, 0, 350, 40}).empty());
    // Only the caption box (y 58 … 85) is touched.
    EXPECT_EQ(L::marqueePick(menu, {450, 70, 5, 5}), std::vector<UUID>{preview.id});
    EXPECT_TRUE(L::marqueePick(menu, {450, 90, 5, 5}).empty());
    MenuElement broken;
    broken.frame = {std::nan(""), 0, 10, 10};
    menu.elements.push_back(broken);
    // The marquee now covers everything, yet the element with a NaN frame is passed over like the
    // locked and hidden ones.
    EXPECT_EQ(L::marqueePick(menu, {-1000, -1000, 5000, 5000}), std::vector<UUID>{preview.id});
}

TEST(CanvasLogic, EmptyDropAreasAreThoseNoElementFillsYet) {
    PhotoshopFile file;
    PhotoshopLayer a, b, plain;
    a.dropZone = true;
    b.dropZone = true;
    plain.dropZone = false;
    file.layers = {a, b, plain};
    DiscMenu menu;
    MenuElement showsA, showsB, showsPlain, fillsB;
    showsA.layer = a.id;
    showsB.layer = b.id;
    showsPlain.layer = plain.id;
    fillsB.zone = b.id;
    for (MenuElement* e : {&showsA, &showsB, &showsPlain, &fillsB}) e->frame = {0, 0, 10, 10};
    menu.elements = {showsA, showsB, showsPlain, fillsB};
    // An area is empty when a visible element shows a drop zone layer and no element names that
    // layer as its zone. B is filled and plain is no drop zone, which leaves A, reported by its
    // element's id and not its layer's.
    EXPECT_EQ(L::emptyDropAreas(menu, &file), std::vector<UUID>{showsA.id});
    menu.elements[0].hidden = true;
    EXPECT_TRUE(L::emptyDropAreas(menu, &file).empty());
    EXPECT_TRUE(L::emptyDropAreas(menu, nullptr).empty());
}

// The start is held at least one second before the end, 20 − 1 = 19, and the length to what then
// remains. A loop of 45 is cut to 30, and the floor of 0.5 comes last, so it holds even for a
// duration of 0.
TEST(CanvasLogic, LivePreviewsLoopWithinTheProbedFile) {
    const struct {
        double duration, time, loop;
        double start, length;
    } cases[] = {
        {600, 60, 45, 60, 30},    // 10 minutes, untrimmed: 60 … 90 s
        {20, 19.8, 15, 19, 1},    // near the end
        {600, 60, 0.2, 60, 0.5},  // at least half a second
        // Trimmed to 600 … 720 s of a 3600 s file: the preview's time is a time of the file.
        {3600, 650, 15, 650, 15},
        {0, 5, 15, 0, 0.5},
    };
    for (const auto& c : cases) {
        const L::LiveSpan span = L::liveSpan(c.duration, c.time, c.loop);
        EXPECT_DOUBLE_EQ(span.start, c.start) << c.duration << " " << c.time;
        EXPECT_DOUBLE_EQ(span.length, c.length) << c.duration << " " << c.time;
    }
}

TEST(CanvasLogic, TheInlineEditorIsAtLeastSixtyBySixteenPoints) {
    MenuElement e;
    e.kind = ElementKind::preview(UUID::random(), 0, false);
    e.frame = {100, 100, 100, 60};
    e.caption = TextStyle{};
    e.caption->size = 20;
    const QRectF box = L::editorRect(L::editorBox(e), 0.5);
    // At scale 0.5 the width of 100 would be 50 points, so it is raised to 60, and the height to
    // 16. The growth leaves the top left corner in place: x is 100 × 0.5 = 50 and y is (160 + 8) ×
    // 0.5 = 84, the caption starting 8 under the frame.
    EXPECT_EQ(box.size(), QSizeF(60, 16));
    EXPECT_EQ(box.topLeft(), QPointF(50, 84));
    // The font follows the scale but stays legible: 10 × 0.5 = 5 is raised to 6.
    EXPECT_EQ(L::editorFontPoints(10, 0.5), 6);
    EXPECT_EQ(L::editorFontPoints(40, 0.5), 20);
    MenuElement text;
    text.kind = ElementKind::text({});
    text.frame = {10, 10, 200, 40};
    // A text element is edited over its own frame, which is above the least size here and so comes
    // back unchanged.
    EXPECT_EQ(L::editorRect(L::editorBox(text), 1), QRectF(10, 10, 200, 40));
}

} // namespace
} // namespace tamber::ui
