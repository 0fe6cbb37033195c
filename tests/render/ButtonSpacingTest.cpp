#include "render/ButtonSpacing.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace test;
using ButtonSpacing::Offset;

// A menu whose buttons are single shapes at the given frames; outline highlights, so a button's
// area is its frame grown by 2.5 m on every side.
struct Menu {
    Project project;
    DiscMenu menu;
    std::vector<UUID> elements;
};

Menu menuWith(DiscFormat format, const std::vector<Rect>& frames) {
    Menu m{projectFor(format), {}, {}};
    m.menu.highlight = HighlightStyle::outline;
    for (const Rect& frame : frames) {
        MenuElement e = shapeElement(frame);
        MenuButton b;
        b.elementIDs = {e.id};
        m.menu.elements.push_back(e);
        m.menu.buttons.push_back(b);
        m.elements.push_back(e.id);
    }
    return m;
}

TEST(ButtonSpacing, tooCloseGrowsEachAreaByHalfTheSpacing) {
    // 1920 wide: x45 = 43, each area grows by 21; m = 7.2, so areas reach 18 beyond the frames.
    const double reach = 18;
    auto pairsAt = [&](double gap) {
        Menu m = menuWith(DiscFormat::bluray, {{100, 100, 200, 80}, {300 + 2 * reach + gap, 100, 200, 80}});
        return ButtonSpacing::tooClose(m.menu, m.project).size();
    };
    EXPECT_EQ(pairsAt(10), 1u);
    EXPECT_EQ(pairsAt(43), 0u);
    Menu one = menuWith(DiscFormat::bluray, {{100, 100, 200, 80}});
    EXPECT_TRUE(ButtonSpacing::tooClose(one.menu, one.project).empty());
}

TEST(ButtonSpacing, pairsComeInButtonOrderAndSkipButtonsWithoutElements) {
    Menu m = menuWith(DiscFormat::bluray, {{100, 100, 200, 80}, {310, 100, 200, 80}, {520, 100, 200, 80}});
    m.menu.buttons[1].elementIDs = {UUID::random()};
    m.menu.buttons[2].elementIDs.push_back(m.elements[0]);  // overlaps the first through a shared element
    auto pairs = ButtonSpacing::tooClose(m.menu, m.project);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first.id, m.menu.buttons[0].id);
    EXPECT_EQ(pairs[0].second.id, m.menu.buttons[2].id);
}

TEST(ButtonSpacing, pushNeedsMoversAndOthers) {
    Menu m = menuWith(DiscFormat::bluray, {{100, 100, 200, 80}, {250, 100, 200, 80}});
    EXPECT_FALSE(ButtonSpacing::push(m.menu, m.project, {}));
    EXPECT_FALSE(ButtonSpacing::push(m.menu, m.project, {m.elements[0], m.elements[1]}));
    Menu apart = menuWith(DiscFormat::bluray, {{100, 100, 200, 80}, {800, 100, 200, 80}});
    EXPECT_FALSE(ButtonSpacing::push(apart.menu, apart.project, {apart.elements[0]}));
}

TEST(ButtonSpacing, pushesLeftWhenThereIsRoom) {
    // The mover's area spans 382–618 across; the other's grown area starts at 582 − 43 = 539.
    Menu m = menuWith(DiscFormat::bluray, {{400, 400, 200, 80}, {600, 400, 200, 80}});
    auto offset = ButtonSpacing::push(m.menu, m.project, {m.elements[0]});
    ASSERT_TRUE(offset);
    EXPECT_EQ(*offset, (Offset{-79, 0}));  // 539 − 618 = −79
}

TEST(ButtonSpacing, neverPushesPastTheEdge) {
    // Near the right edge: right would leave the design, so another way out is taken.
    Menu m = menuWith(DiscFormat::bluray, {{1650, 500, 200, 80}, {1600, 500, 100, 80}});
    auto offset = ButtonSpacing::push(m.menu, m.project, {m.elements[0]});
    ASSERT_TRUE(offset);
    EXPECT_LE(1650 + offset->dx + 200 + 18, 1920);
    EXPECT_EQ(offset->dx, std::round(offset->dx));
    EXPECT_EQ(offset->dy, std::round(offset->dy));
}

TEST(ButtonSpacing, severalConflictsMoveByTheLargestEscapeFirst) {
    // Two others overlap the mover; each pass applies the largest of their shortest escapes,
    // and the result clears both.
    Menu m = menuWith(DiscFormat::bluray, {{800, 500, 200, 80}, {900, 560, 200, 80}, {700, 440, 80, 80}});
    auto offset = ButtonSpacing::push(m.menu, m.project, {m.elements[0]});
    ASSERT_TRUE(offset);
    Menu moved = m;
    moved.menu.elements[0].frame.x += offset->dx;
    moved.menu.elements[0].frame.y += offset->dy;
    EXPECT_FALSE(ButtonSpacing::push(moved.menu, moved.project, {m.elements[0]}));
}

} // namespace
} // namespace tamber
