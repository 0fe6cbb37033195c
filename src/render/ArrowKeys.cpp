#include "render/ArrowKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace tamber {

namespace {

// A centre must lie more than this far ahead (design units) to count as in that direction.
constexpr double ahead = 4;
// Sideways distance weighs little for buttons in line with the lit one, much for the others.
constexpr double inLineWeight = 0.3;
constexpr double offLineWeight = 2.5;

const MenuButton* buttonWithID(const DiscMenu& menu, const UUID& id) {
    auto it = std::find_if(menu.buttons.begin(), menu.buttons.end(), [&](const MenuButton& b) { return b.id == id; });
    return it == menu.buttons.end() ? nullptr : &*it;
}

const std::optional<UUID>& route(const MenuButton& b, Direction d) {
    switch (d) {
    case Direction::up: return b.up;
    case Direction::down: return b.down;
    case Direction::left: return b.left;
    case Direction::right: return b.right;
    }
    return b.up;
}

bool vertical(Direction d) { return d == Direction::up || d == Direction::down; }

// The weighted distance of C from F in the direction, or none when C is not ahead.
std::optional<double> score(const Rect& F, const Rect& C, Direction d) {
    const double dx = C.midX() - F.midX();
    const double dy = C.midY() - F.midY();
    const double along = d == Direction::up ? -dy : d == Direction::down ? dy : d == Direction::left ? -dx : dx;
    if (!(along > ahead)) return std::nullopt;
    const double across = vertical(d) ? dx : dy;
    const bool overlap = vertical(d) ? C.maxX() > F.minX() && C.minX() < F.maxX()
                                     : C.maxY() > F.minY() && C.minY() < F.maxY();
    return along + std::abs(across) * (overlap ? inLineWeight : offLineWeight);
}

// An edge as a sort key: a rectangle that is null (or not a number) sorts after every other.
double sortKey(double edge) { return std::isnan(edge) ? std::numeric_limits<double>::infinity() : edge; }

// Reading order: by top edge, then left edge; equal edges keep the list order.
std::vector<size_t> readingOrder(const DiscMenu& menu) {
    std::vector<std::pair<double, double>> keys;
    for (const MenuButton& b : menu.buttons) {
        const Rect r = menu.buttonFrame(b);
        keys.emplace_back(sortKey(r.minY()), sortKey(r.minX()));
    }
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return order;
}

} // namespace

const MenuButton* neighbour(const DiscMenu& menu, const MenuButton& lit, Direction direction) {
    // 1. The button's own route, when it names a button of the menu.
    if (const auto& to = route(lit, direction)) {
        if (const MenuButton* b = buttonWithID(menu, *to)) return b;
    }
    const Rect F = menu.buttonFrame(lit);
    if (F.isNull()) return nullptr;

    // 2. The nearest button in that direction; the earlier one on equal scores.
    const MenuButton* best = nullptr;
    double bestScore = 0;
    for (const MenuButton& c : menu.buttons) {
        if (c.id == lit.id) continue;
        const Rect C = menu.buttonFrame(c);
        if (C.isNull()) continue;
        const auto s = score(F, C, direction);
        if (!s || (best && !(*s < bestScore))) continue;
        best = &c;
        bestScore = *s;
    }
    if (best) return best;

    // 3. Nothing that way: the previous or next button in reading order, wrapping around.
    const size_t n = menu.buttons.size();
    if (n < 2) return nullptr;
    const std::vector<size_t> order = readingOrder(menu);
    const auto at = std::find_if(order.begin(), order.end(), [&](size_t i) { return menu.buttons[i].id == lit.id; });
    if (at == order.end()) return nullptr;
    const size_t i = size_t(at - order.begin());
    const bool back = direction == Direction::up || direction == Direction::left;
    return &menu.buttons[order[back ? (i + n - 1) % n : (i + 1) % n]];
}

const MenuButton* firstButton(const DiscMenu& menu) {
    if (menu.defaultButton) {
        if (const MenuButton* b = buttonWithID(menu, *menu.defaultButton)) return b;
    }
    if (menu.buttons.empty()) return nullptr;
    const MenuButton* best = &menu.buttons[0];
    Rect B = menu.buttonFrame(*best);
    for (const MenuButton& c : menu.buttons) {
        const Rect C = menu.buttonFrame(c);
        if (C.minY() < B.minY() || (C.minY() == B.minY() && C.minX() < B.minX())) {
            best = &c;
            B = C;
        }
    }
    return best;
}

} // namespace tamber
