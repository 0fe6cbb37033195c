// Where each arrow key moves the highlight, and which button is lit first.
#include "render/ArrowKeys.h"

#include <gtest/gtest.h>

#include <map>

namespace tamber {
namespace {

// A fixture row for the tables below. An element is created for each row, but one without a frame
// is left out of the menu.
struct Placed {
    std::string name;
    std::optional<Rect> frame;  // none: the button's element was deleted
};

// A menu with one element per button; buttons are named through their `name`.
DiscMenu menuOf(const std::vector<Placed>& buttons) {
    DiscMenu menu;
    for (const auto& p : buttons) {
        MenuButton b;
        b.name = p.name;
        MenuElement e;
        if (p.frame) {
            e.frame = *p.frame;
            menu.elements.push_back(e);
        }
        // The id is stored whether or not the element joined the menu, so a button without a frame
        // refers to an element that can't be found. Its position is therefore unknown, yet the
        // button itself still exists.
        b.elementIDs.push_back(e.id);
        menu.buttons.push_back(b);
    }
    return menu;
}

// Returns a reference into the menu, so callers can set routes through it. The first match wins,
// so names must be unique within a menu. A misspelt name throws instead of testing the wrong
// button.
MenuButton& named(DiscMenu& menu, const std::string& name) {
    for (auto& b : menu.buttons.mut())
        if (b.name == name) return b;
    throw std::logic_error("no button " + name);
}

// A null result becomes "none", so one string column can expect both a button and no move. No
// button may carry that name.
std::string nameOf(const MenuButton* b) { return b ? b->name : "none"; }

TEST(ArrowKeys, Rule) {
    std::map<std::string, DiscMenu> menus;
    // The scores fit horizontal distance plus 2.5 times vertical distance between centres,
    // whichever key is pressed. Going down from lit (150,125), P scores 0 + 200 × 2.5 = 500 and R
    // scores 80 + 150 × 2.5 = 455, so R wins although P is straight below.
    menus["worked"] = menuOf({{"lit", Rect{100, 100, 100, 50}},
                              {"P", Rect{100, 300, 100, 50}},
                              {"R", Rect{180, 250, 100, 50}},
                              {"Q", Rect{400, 200, 100, 50}}});
    menus["threshold"] = menuOf({{"lit", Rect{0, 0, 10, 10}}, {"A", Rect{0, 4, 10, 10}}, {"B", Rect{0, 4.5, 10, 10}}});
    // Both candidates are 60 across and 100 down from lit, so list order alone decides.
    menus["tie"] = menuOf({{"lit", Rect{100, 100, 10, 10}}, {"far", Rect{160, 200, 10, 10}}, {"near", Rect{40, 200, 10, 10}}});
    // Nothing lies above or below in a row, so up and down fall back to the previous and next
    // button in reading order, wrapping at the ends.
    menus["row"] = menuOf({{"A", Rect{0, 0, 10, 10}}, {"B", Rect{20, 0, 10, 10}}, {"C", Rect{40, 0, 10, 10}}});
    menus["routes"] = menuOf({{"lit", Rect{0, 0, 10, 10}}, {"below", Rect{0, 50, 10, 10}}, {"right", Rect{50, 0, 10, 10}}});
    {
        DiscMenu& m = menus["routes"];
        named(m, "lit").down = UUID::random();  // a deleted button
        // No button lies above or to the left of lit. Without these two routes the fallback would
        // wrap to "below", so the expected "lit" and "right" can only come from the routes.
        named(m, "lit").up = named(m, "lit").id;
        named(m, "lit").left = named(m, "right").id;
    }
    menus["lost"] = menuOf({{"lit", std::nullopt}, {"other", Rect{0, 0, 10, 10}}});
    // A route needs no position: this one works though lit has no frame, while its other keys lead
    // nowhere.
    named(menus["lost"], "lit").right = named(menus["lost"], "other").id;
    menus["single"] = menuOf({{"lit", Rect{0, 0, 10, 10}}});
    menus["self"] = menuOf({{"lit", Rect{0, 0, 10, 10}}});
    // Set beside "single", this separates a route to oneself, which returns the button, from
    // finding no other button, which returns null.
    named(menus["self"], "lit").left = named(menus["self"], "lit").id;
    // N stands between A and B in the list but follows both in reading order, because buttons
    // without a frame sort last.
    menus["unplaced"] = menuOf({{"A", Rect{0, 0, 10, 10}}, {"N", std::nullopt}, {"B", Rect{20, 0, 10, 10}}});

    struct Case {
        std::string menu, lit;
        Direction direction;
        std::string expected;
    };
    const Case cases[] = {
        {"worked", "lit", Direction::down, "R"},
        {"worked", "lit", Direction::right, "R"},  // 80 + 150 × 2.5 beats 300 + 100 × 2.5
        {"worked", "P", Direction::up, "R"},
        {"threshold", "lit", Direction::down, "B"},  // A's centre is only 4 units below
        {"tie", "lit", Direction::down, "far"},      // equal scores: the earlier button
        {"row", "A", Direction::right, "B"},
        {"row", "C", Direction::right, "A"},
        {"row", "A", Direction::down, "B"},
        {"row", "A", Direction::up, "C"},
        {"row", "A", Direction::left, "C"},
        {"row", "B", Direction::left, "A"},
        {"routes", "lit", Direction::down, "below"},  // a route to a deleted button is ignored
        {"routes", "lit", Direction::up, "lit"},      // a route to itself keeps the highlight
        {"routes", "lit", Direction::left, "right"},  // a route beats geometry
        {"lost", "lit", Direction::down, "none"},
        {"lost", "lit", Direction::left, "none"},
        {"lost", "lit", Direction::right, "other"},
        {"single", "lit", Direction::up, "none"},
        {"single", "lit", Direction::right, "none"},
        {"self", "lit", Direction::left, "lit"},
        {"self", "lit", Direction::down, "none"},
        {"unplaced", "A", Direction::right, "B"},     // never chosen by geometry...
        {"unplaced", "B", Direction::right, "N"},     // ...but last in reading order
        {"unplaced", "A", Direction::left, "N"},
        {"unplaced", "N", Direction::down, "none"},
    };
    for (const auto& c : cases) {
        // The direction prints as its enum number, which together with the two names identifies
        // the failing row.
        SCOPED_TRACE(c.menu + ": " + c.lit + " " + std::to_string(int(c.direction)));
        // at() throws on an unknown menu name, where operator[] would quietly add an empty menu.
        DiscMenu& menu = menus.at(c.menu);
        EXPECT_EQ(nameOf(neighbour(menu, named(menu, c.lit), c.direction)), c.expected);
    }
}

TEST(ArrowKeys, FirstButton) {
    DiscMenu empty;
    EXPECT_EQ(firstButton(empty), nullptr);

    // Listed in reverse reading order, so taking the first list entry would give "lower". The top
    // row comes first, then the leftmost button in it.
    DiscMenu grid = menuOf({{"lower", Rect{0, 50, 10, 10}}, {"right", Rect{30, 0, 10, 10}}, {"left", Rect{10, 0, 10, 10}}});
    EXPECT_EQ(nameOf(firstButton(grid)), "left");
    grid.defaultButton = UUID::random();  // names a deleted button
    EXPECT_EQ(nameOf(firstButton(grid)), "left");
    // A default that exists wins over position, even from the lowest row.
    grid.defaultButton = named(grid, "lower").id;
    EXPECT_EQ(nameOf(firstButton(grid)), "lower");

    // The unplaced button is listed first but loses to placed ones, and equal frames keep their
    // list order.
    DiscMenu twins = menuOf({{"unplaced", std::nullopt}, {"first", Rect{5, 5, 10, 10}}, {"second", Rect{5, 5, 10, 10}}});
    EXPECT_EQ(nameOf(firstButton(twins)), "first");
}

} // namespace
} // namespace tamber
