#include "render/ButtonSpacing.h"

#include "render/MenuRenderer.h"

#include <algorithm>
#include <cmath>

namespace tamber::ButtonSpacing {

namespace {

constexpr int maxPasses = 6;

double x45(Size design) { return std::round(design.width / 45); }  // halves away from zero

Rect grown(const Rect& r, double by) {
    return Rect{r.minX() - by, r.minY() - by, r.absWidth() + 2 * by, r.absHeight() + 2 * by};
}

Rect shifted(const Rect& r, Offset o) { return Rect{r.minX() + o.dx, r.minY() + o.dy, r.absWidth(), r.absHeight()}; }

// Overlapping interiors; rectangles that only touch do not intersect.
bool intersects(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool inside(const Rect& r, Size design) {
    return r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= design.width && r.maxY() <= design.height;
}

double length(Offset o) { return std::abs(o.dx) + std::abs(o.dy); }

double outward(double v) { return v > 0 ? std::ceil(v) : std::floor(v); }

struct Area {
    const MenuButton* button;
    Rect rect;
};

Rect highlightArea(const DiscMenu& menu, const MenuButton& button, Size design) {
    return MenuRenderer::highlightRect(menu.buttonFrame(button), menu.highlight, design);
}

// The shortest way out of one conflict: the shortest escape that keeps the area inside the
// design (shrunk by 1), or the shortest of all when none does; earlier wins a tie.
Offset escape(const Rect& a, const Rect& b, Size design) {
    const Offset escapes[] = {{b.maxX() - a.minX(), 0},
                              {b.minX() - a.maxX(), 0},
                              {0, b.maxY() - a.minY()},
                              {0, b.minY() - a.maxY()}};
    const Offset* best = nullptr;
    const Offset* bestAnywhere = nullptr;
    for (const Offset& e : escapes) {
        if (!bestAnywhere || length(e) < length(*bestAnywhere)) bestAnywhere = &e;
        if (!inside(grown(shifted(a, e), -1), design)) continue;
        if (!best || length(e) < length(*best)) best = &e;
    }
    return best ? *best : *bestAnywhere;
}

} // namespace

std::vector<std::pair<MenuButton, MenuButton>> tooClose(const DiscMenu& menu, const Project& project) {
    const Size design = project.designSize();
    const double gap = std::max(5.5, x45(design) / 2 - 0.5);
    std::vector<Area> areas;
    for (const MenuButton& button : menu.buttons) {
        Rect r = highlightArea(menu, button, design);
        // An area with no finite place across meets nothing (and would upset the sort below).
        if (!r.isNull() && std::isfinite(r.minX()) && std::isfinite(r.maxX())) areas.push_back({&button, grown(r, gap)});
    }
    // Sweep from left to right: only areas that begin before another one ends across can meet
    // it, so a menu of buttons spread over the picture costs little more than its sort.
    std::vector<size_t> byLeft(areas.size());
    for (size_t i = 0; i < byLeft.size(); ++i) byLeft[i] = i;
    std::sort(byLeft.begin(), byLeft.end(),
              [&](size_t a, size_t b) { return areas[a].rect.minX() < areas[b].rect.minX(); });
    std::vector<std::pair<size_t, size_t>> found;
    for (size_t at = 0; at < byLeft.size(); ++at) {
        const Rect& a = areas[byLeft[at]].rect;
        for (size_t next = at + 1; next < byLeft.size() && areas[byLeft[next]].rect.minX() < a.maxX(); ++next)
            if (intersects(a, areas[byLeft[next]].rect))
                found.emplace_back(std::min(byLeft[at], byLeft[next]), std::max(byLeft[at], byLeft[next]));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::pair<MenuButton, MenuButton>> pairs;
    pairs.reserve(found.size());
    for (const auto& [first, second] : found) pairs.emplace_back(*areas[first].button, *areas[second].button);
    return pairs;
}

std::optional<Offset> push(const DiscMenu& menu, const Project& project, const std::unordered_set<UUID>& moving) {
    const Size design = project.designSize();
    const double gap = std::max(x45(design), 12.0);
    std::vector<Rect> movers, others;
    for (const MenuButton& button : menu.buttons) {
        bool moves = std::any_of(button.elementIDs.begin(), button.elementIDs.end(),
                                 [&](const UUID& id) { return moving.contains(id); });
        (moves ? movers : others).push_back(highlightArea(menu, button, design));
    }
    if (movers.empty() || others.empty()) return std::nullopt;

    Offset offset;
    for (int pass = 0; pass < maxPasses; ++pass) {
        std::optional<Offset> move;
        for (const Rect& mover : movers) {
            if (mover.isNull()) continue;
            const Rect a = shifted(mover, offset);
            for (const Rect& other : others) {
                if (other.isNull()) continue;
                const Rect b = grown(other, gap);
                if (!intersects(a, b)) continue;
                Offset e = escape(a, b, design);
                if (!move || length(e) > length(*move)) move = e;
            }
        }
        if (!move) break;
        offset.dx += outward(move->dx);
        offset.dy += outward(move->dy);
    }
    if (offset == Offset{}) return std::nullopt;
    return offset;
}

} // namespace tamber::ButtonSpacing
