// The menu edits as functions on values: reading order, arranging, one step of the stack and
// inserting copies.
#include "editor/MenuEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace tamber::test {
namespace {

// Tests four functions that take frames, menus or a project directly, so no model, clock or file
// is needed. readingOrder and arranged work on lists of rectangles: the first returns indexes into
// its input, the second new rectangles in the order of the input. layerStep answers where an
// element would go, or nothing when the step is refused. insertCopies changes the project it is
// given and returns the ids of the new elements. The expected values are written out by hand,
// mostly in tables.
TEST(ReadingOrder, RowsAreSweptFromEachRowsFirstButton) {
    struct Case {
        std::string title;
        std::vector<Rect> frames;
        std::vector<size_t> order;
    };
    // A row begins at the topmost button left and takes in those less than 8 below it; within the
    // row the left edge decides. With tops 0, 7 and 14 the first row holds 0 and 7, ordered by
    // lefts 50 and 100, and 14 begins the next, which gives 1, 0, 2.
    const Case cases[] = {
        {"7.9 apart share a row", {{100, 0, 10, 10}, {0, 7.9, 10, 10}}, {1, 0}},
        {"8 apart do not", {{100, 0, 10, 10}, {0, 8, 10, 10}}, {0, 1}},
        // The cycle of the pairwise rule: 0 and 7 share a row, 7 and 14 too, 0 and 14 do not.
        {"tops 0, 7, 14", {{100, 0, 10, 10}, {50, 7, 10, 10}, {0, 14, 10, 10}}, {1, 0, 2}},
        {"equal lefts keep the order by top", {{5, 3, 10, 10}, {5, 0, 10, 10}}, {1, 0}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(readingOrder(c.frames), c.order);
    }
}

TEST(ReadingOrder, ChainedTopsGiveOneOrderWhateverTheInputOrder) {
    // 60 buttons, tops 7 apart, lefts distinct and falling: the sweep's rows are pairs.
    std::vector<Rect> frames;
    for (int i = 0; i < 60; ++i) frames.push_back({double(1000 - i * 10), double(i * 7), 10, 5});
    std::vector<size_t> expected;
    // Buttons 0 and 1 are 7 apart and form a row, while button 2 is 14 below the first and opens
    // another. Lefts fall with the index, so the later button of each pair reads first: 1, 0, 3, 2
    // and so on.
    for (size_t row = 0; row < 60; row += 2) expected.insert(expected.end(), {row + 1, row});
    ASSERT_EQ(readingOrder(frames), expected);

    // A fixed seed, so that a failing shuffle comes up again on the next run.
    std::mt19937 random(31);
    std::vector<size_t> shuffle(60);
    std::iota(shuffle.begin(), shuffle.end(), size_t{0});
    for (int run = 0; run < 50; ++run) {
        std::shuffle(shuffle.begin(), shuffle.end(), random);
        std::vector<Rect> shuffled;
        for (size_t i : shuffle) shuffled.push_back(frames[i]);
        std::vector<size_t> order;
        // The indexes returned refer to the shuffled list; going through shuffle turns them back
        // into the original numbers before comparing.
        for (size_t i : readingOrder(shuffled)) order.push_back(shuffle[i]);
        EXPECT_EQ(order, expected);
    }
}

TEST(Arranged, Cases) {
    struct Case {
        std::string title;
        std::vector<Rect> frames;
        Arrange how;
        // Empty when arranging does nothing, as with distributing two frames.
        std::vector<Rect> result;
    };
    // Distributing keeps the outer frames and evens out the gaps: 0 to 120 less 40 of widths
    // leaves 80, so two gaps of 40 put the middle frame at 50. Rounding goes outwards: a frame
    // from 10.5 to 40.5 becomes 10 to 41, which is 31 wide.
    const Case cases[] = {
        {"left rounds to the integral rectangle", {{10.5, 0, 30, 10}, {20, 0, 30, 10}}, Arrange::left,
         {{10, 0, 31, 10}, {10, 0, 31, 10}}},
        {"distribute across", {{0, 0, 10, 10}, {15, 0, 10, 10}, {100, 0, 20, 10}}, Arrange::distributeAcross,
         {{0, 0, 10, 10}, {50, 0, 10, 10}, {100, 0, 20, 10}}},
        {"distribute down, unsorted input", {{0, 100, 10, 20}, {0, 0, 10, 10}, {0, 15, 10, 10}},
         Arrange::distributeDown, {{0, 100, 10, 20}, {0, 0, 10, 10}, {0, 50, 10, 10}}},
        {"distribute ties keep the given order", {{0, 0, 10, 10}, {0, 0, 10, 10}, {30, 0, 10, 10}},
         Arrange::distributeAcross, {{0, 0, 10, 10}, {15, 0, 10, 10}, {30, 0, 10, 10}}},
        {"distributing two does nothing", {{0, 0, 10, 10}, {50, 0, 10, 10}}, Arrange::distributeAcross, {}},
        {"centre on the menu, each by itself", {{3, 7, 100, 10}, {0, 0, 200, 10}}, Arrange::centreOnMenu,
         {{910, 7, 100, 10}, {860, 0, 200, 10}}},
        {"same width keeps left edges", {{5, 0, 10, 10}, {50, 0, 40, 10}}, Arrange::sameWidth,
         {{5, 0, 40, 10}, {50, 0, 40, 10}}},
        {"same height", {{0, 5, 10, 10}, {0, 50, 10, 30}}, Arrange::sameHeight, {{0, 5, 10, 30}, {0, 50, 10, 30}}},
        {"right", {{0, 0, 10, 10}, {50, 0, 20, 10}}, Arrange::right, {{60, 0, 10, 10}, {50, 0, 20, 10}}},
        {"centre", {{0, 0, 10, 10}, {90, 0, 10, 10}}, Arrange::centre, {{45, 0, 10, 10}, {45, 0, 10, 10}}},
        {"top", {{0, 20, 10, 10}, {0, 5, 10, 10}}, Arrange::top, {{0, 5, 10, 10}, {0, 5, 10, 10}}},
        {"middle", {{0, 0, 10, 10}, {0, 90, 10, 10}}, Arrange::middle, {{0, 45, 10, 10}, {0, 45, 10, 10}}},
        {"bottom", {{0, 0, 10, 10}, {0, 90, 10, 20}}, Arrange::bottom, {{0, 100, 10, 10}, {0, 90, 10, 20}}},
        {"nothing", {}, Arrange::left, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The menu width matters for centreOnMenu: a frame 100 wide goes to (1920 - 100) / 2 =
        // 910.
        EXPECT_EQ(arranged(c.frames, c.how, 1920), c.result);
    }
}

TEST(LayerStep, LockedElementsStopTheStep) {
    DiscMenu menu;
    std::vector<MenuElement> elements(4);
    // The other flags stay unset. Element 0 counts as locked all the same because it is the bottom
    // layer, while 1 and 3 are free to move.
    elements[2].locked = true;
    menu.elements = elements;
    struct Case {
        size_t element;
        long long step;
        std::optional<size_t> result;
    };
    // The target layer has to be in range and not locked, but layers passed on the way do not
    // count: 3 by -2 lands on 1 across the locked 2. The huge steps check that a target far
    // outside the four layers is refused in both directions.
    const Case cases[] = {
        {0, 1, std::nullopt},          // the bottom layer, unset flag: locked
        {1, -1, std::nullopt},         // onto the locked bottom
        {1, 1, std::nullopt},          // onto a locked layer
        {3, -2, 1},                    // over a locked one in one leap is allowed
        {3, 1, std::nullopt},          // past the end
        {1, 4611686018427387903, std::nullopt},
        {3, -4611686018427387903, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.element) + " by " + std::to_string(c.step));
        EXPECT_EQ(layerStep(menu, elements[c.element].id, c.step), c.result);
    }
    EXPECT_EQ(layerStep(menu, UUID::random(), 1), std::nullopt);
}

TEST(InsertCopies, CopiesGoAboveAndButtonsFollowTheLimit) {
    Project project;
    project.format = DiscFormat::bluray;
    DiscMenu menu;
    std::vector<MenuElement> elements(3);
    for (size_t i = 0; i < 3; ++i) elements[i].name = "E" + std::to_string(i);
    elements[0].locked = true;
    menu.elements = elements;
    MenuButton other{UUID::random(), "Other", {elements[2].id}, PlayTarget::stop()};
    // The last value is the button's up link, leading to Other.
    MenuButton both{UUID::random(), "Both", {elements[0].id, elements[1].id}, PlayTarget::playAll(), other.id};
    menu.buttons = std::vector<MenuButton>{both, other};
    project.menus = std::vector<DiscMenu>{menu};

    // Both buttons are offered, but just the elements of the first are copied. The last argument
    // names the element above which the copies go, here E1, so the layers become E0, E1, the two
    // copies and E2.
    const auto ids = insertCopies(project, {elements[0], elements[1]}, {both, other}, 0, {20, 20}, {elements[1].id});
    const DiscMenu& after = project.menus[0];
    ASSERT_EQ(after.elements.size(), 5u);
    EXPECT_EQ(after.elements[2].id, ids[0]);
    EXPECT_EQ(after.elements[3].id, ids[1]);
    EXPECT_EQ(after.elements[4].id, elements[2].id);
    // The source of this copy is locked; the copy must come out unlocked.
    EXPECT_FALSE(after.elements[2].locked.has_value());
    EXPECT_EQ(after.elements[2].frame.x, 20);
    // One button is added and not two: Other's element E2 is not among the copied ones, so Other
    // gets no copy.
    ASSERT_EQ(after.buttons.size(), 3u);
    const MenuButton& copy = after.buttons[2];
    EXPECT_EQ(copy.name, "Both");
    EXPECT_EQ(copy.target, PlayTarget::playAll());
    EXPECT_EQ(copy.elementIDs, ids);
    // The up link led to Other, which was not copied, so the copy has none. The original keeps its
    // own link, as the next check shows.
    EXPECT_FALSE(copy.up.has_value());
    EXPECT_EQ(after.buttons[0].up, both.up);
}

} // namespace
} // namespace tamber::test
