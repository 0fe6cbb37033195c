#pragma once
// The menu canvas's rules that need no widget: where the design area sits and at what scale,
// the picture's pixel size, hit boxes and the marquee's pick, snapping (`nearest`), moving and
// resizing a frame, the button-spacing figure, route drags and the remote's hit test, the span a
// live preview loops and the inline editor's box. Geometry is in design units (y downwards)
// unless a name says canvas points; s is canvas points per design unit.
#include "model/Menu.h"
#include "model/Photoshop.h"
#include "render/ArrowKeys.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tamber::ui::CanvasLogic {

// ---- scale and placement

// The canvas inside the space given to it: the scale and the design area's rectangle in the
// widget, centred. A design size that is not positive and finite is taken as 1920 × 1080.
struct Placement {
    double scale = 0;
    QRectF canvas;
};

inline Size usableDesign(Size design) {
    const bool ok = std::isfinite(design.width) && std::isfinite(design.height) && design.width > 0 &&
                    design.height > 0;
    return ok ? design : Size{1920, 1080};
}

inline Placement place(QSizeF available, Size design) {
    design = usableDesign(design);
    const double w = std::max(0.0, available.width()), h = std::max(0.0, available.height());
    const double s = std::min(h / design.height, w / design.width);
    const double cw = design.width * s, ch = design.height * s;
    return {s, QRectF((w - cw) / 2, (h - ch) / 2, cw, ch)};
}

// The picture's size in pixels: the design size, halved in both directions when the design is
// wider than 1920 units, so the picture is at most 1920 pixels wide.
inline QSize picturePixels(Size design) {
    design = usableDesign(design);
    double w = design.width, h = design.height;
    if (w > 1920) {
        w /= 2;
        h /= 2;
    }
    return {std::max(1, int(std::lround(std::min(w, 8192.0)))), std::max(1, int(std::lround(std::min(h, 8192.0))))};
}

// ---- rectangles

inline bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

inline QRectF scaled(const Rect& r, double s) {
    return QRectF(r.minX() * s, r.minY() * s, r.absWidth() * s, r.absHeight() * s);
}

// Overlap with a positive area or touching edges; never for a rectangle that is not finite.
inline bool intersects(const Rect& a, const Rect& b) {
    if (!finite(a) || !finite(b)) return false;
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

inline bool contains(const Rect& r, double x, double y) {
    return finite(r) && x >= r.minX() && x <= r.maxX() && y >= r.minY() && y <= r.maxY();
}

// The box of an element's caption: under the frame after the gap, as wide as the frame and 1.35
// times the caption's size high; the null rectangle without a caption.
inline Rect captionBox(const MenuElement& e) {
    if (!e.caption) return Rect::null();
    return {e.frame.minX(), e.frame.maxY() + e.captionGap, e.frame.absWidth(), e.caption->size * 1.35};
}

// What a click or a marquee finds an element by: its frame with its caption box.
inline Rect hitBox(const MenuElement& e) { return e.frame.united(captionBox(e)); }

// The elements a marquee (design units) selects: in list order those not hidden, not locked,
// whose hit box it touches.
inline std::vector<UUID> marqueePick(const DiscMenu& menu, const Rect& marquee) {
    std::vector<UUID> picked;
    for (const MenuElement& e : menu.elements)
        if (!e.hidden && !menu.isLocked(e.id) && intersects(hitBox(e), marquee)) picked.push_back(e.id);
    return picked;
}

// The rectangle spanned by two points.
inline QRectF spanned(QPointF a, QPointF b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

// ---- snapping and moving

struct Snap {
    double shift = 0; // added to the movement
    double line = 0;  // the guide shown
};

// The closest line to any candidate within the tolerance; among equal distances the earlier
// candidate, then the earlier line. A difference that is not finite never matches.
inline std::optional<Snap> nearest(const std::vector<double>& candidates, const std::vector<double>& lines,
                                   double tolerance) {
    std::optional<Snap> best;
    for (double c : candidates)
        for (double l : lines) {
            const double d = l - c;
            if (!std::isfinite(d) || !(std::abs(d) <= tolerance)) continue;
            if (!best || std::abs(d) < std::abs(best->shift)) best = Snap{d, l};
        }
    return best;
}

// Snapping feels the same at every size: 7 canvas points.
inline double snapTolerance(double s) { return 7 / s; }

// The guide lines of a drag: the centre, the 10 % and 90 % lines, then the other elements'
// edges and middles, vertical lines from x values, horizontal from y values.
inline std::vector<double> guideLines(double extent, const std::vector<Rect>& others, bool vertical) {
    std::vector<double> lines{0.5 * extent, 0.1 * extent, 0.9 * extent};
    for (const Rect& r : others) {
        if (!finite(r)) continue;
        if (vertical) lines.insert(lines.end(), {r.minX(), r.midX(), r.maxX()});
        else lines.insert(lines.end(), {r.minY(), r.midY(), r.maxY()});
    }
    return lines;
}

// One change of a drag: the movement in design units (after snapping) and the guides to show.
struct Move {
    double dx = 0, dy = 0;
    std::vector<double> snapX, snapY;
};

// group: the union of the moving elements' start frames; (tx, ty) the translation in canvas
// points; others the frames of the elements that stay; snap false while Alt is held.
inline Move move(const Rect& group, double tx, double ty, double s, Size design, const std::vector<Rect>& others,
                 bool snap) {
    Move m{tx / s, ty / s, {}, {}};
    if (!snap || !finite(group)) return m;
    const Rect moved{group.minX() + m.dx, group.minY() + m.dy, group.absWidth(), group.absHeight()};
    const double tolerance = snapTolerance(s);
    if (auto hit = nearest({moved.minX(), moved.midX(), moved.maxX()}, guideLines(design.width, others, true),
                           tolerance)) {
        m.dx += hit->shift;
        m.snapX = {hit->line};
    }
    if (auto hit = nearest({moved.minY(), moved.midY(), moved.maxY()}, guideLines(design.height, others, false),
                           tolerance)) {
        m.dy += hit->shift;
        m.snapY = {hit->line};
    }
    return m;
}

// A start frame moved: its origin rounded half away from zero, its size kept.
inline Rect movedFrame(const Rect& start, double dx, double dy) {
    return {std::round(start.minX() + dx), std::round(start.minY() + dy), start.absWidth(), start.absHeight()};
}

// ---- resizing

// The smallest rectangle with whole-number edges that holds r.
inline Rect integral(const Rect& r) {
    const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    return {x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0};
}

// One change of a corner drag (0 top left, 1 top right, 2 bottom left, 3 bottom right) by (dx, dy)
// design units from the start frame. The aspect is kept unless `free` (a shape, or Alt held).
// None when the change is to be ignored: a start frame without a positive width and height, a
// box 12 units wide or 8 high or less, or a rectangle that is not finite.
inline std::optional<Rect> resized(const Rect& start, int corner, double dx, double dy, bool free) {
    if (!finite(start) || !(start.absWidth() > 0) || !(start.absHeight() > 0)) return std::nullopt;
    const double x = start.minX(), y = start.minY(), w = start.absWidth(), h = start.absHeight();
    Rect r;
    switch (corner) {
    case 0: r = {x + dx, y + dy, w - dx, h - dy}; break;
    case 1: r = {x, y + dy, w + dx, h - dy}; break;
    case 2: r = {x + dx, y, w - dx, h + dy}; break;
    default: r = {x, y, w + dx, h + dy}; break;
    }
    if (!free) {
        const double bottom = r.y + r.height;
        r.height = r.width / (w / h);
        if (corner == 0 || corner == 1) r.y = bottom - r.height;
    }
    if (!finite(r) || !(r.width > 12 && r.height > 8)) return std::nullopt;
    return r;
}

// A text's size after its box went from startHeight to height: scaled, rounded, kept in 8 … 400.
inline double resizedTextSize(double startSize, double startHeight, double height) {
    const double size = std::round(startSize * height / startHeight);
    if (std::isnan(size)) return startSize;
    return std::clamp(size, 8.0, 400.0);
}

// ---- button spacing

// How far apart highlights are kept, in pixels: max(round(W / 45), 12).
inline int spacingPixels(double designWidth) {
    const double n = std::round(designWidth / 45);
    return std::isfinite(n) ? int(std::max(n, 12.0)) : 12;
}

inline std::string spacingNote(double designWidth) {
    return "Buttons are kept at least " + std::to_string(spacingPixels(designWidth)) +
           " pixels apart so each highlight stays clear on the TV.";
}

inline const char* const lockedNote =
    "This layer is locked. Unlock it in the Inspector (Layers, or Element) to move or resize it.";

// ---- the remote

// A press that moved less than 4 canvas points is a click.
inline bool isClick(double tx, double ty) { return std::hypot(tx, ty) < 4; }

// The arrow key a route drag sets, from its movement: the larger part wins, a tie goes to the
// vertical directions.
inline Direction routeDirection(double dx, double dy) {
    if (std::abs(dy) < std::abs(dx)) return dx > 0 ? Direction::right : Direction::left;
    return dy > 0 ? Direction::down : Direction::up;
}

// The middle of the rectangle's side that faces the direction, in canvas points.
inline QPointF edge(Direction d, const Rect& r, double s) {
    switch (d) {
    case Direction::up: return {r.midX() * s, r.minY() * s};
    case Direction::down: return {r.midX() * s, r.maxY() * s};
    case Direction::left: return {r.minX() * s, r.midY() * s};
    case Direction::right: break;
    }
    return {r.maxX() * s, r.midY() * s};
}

// The first button, in the menu's order, whose frame grown by 6 units holds the design point.
inline const MenuButton* remoteHit(const DiscMenu& menu, double x, double y) {
    for (const MenuButton& b : menu.buttons) {
        const Rect f = menu.buttonFrame(b);
        if (f.isNull() || !finite(f)) continue;
        if (contains({f.minX() - 6, f.minY() - 6, f.absWidth() + 12, f.absHeight() + 12}, x, y)) return &b;
    }
    return nullptr;
}

// ---- drop areas

// The elements that show a drop area of the menu's Photoshop file that no element fills yet, in
// list order, hidden ones left out: each gets a "Drop Media here" marker.
inline std::vector<UUID> emptyDropAreas(const DiscMenu& menu, const PhotoshopFile* file) {
    std::vector<UUID> areas;
    if (!file) return areas;
    std::vector<UUID> zones, filled;
    for (const PhotoshopLayer& layer : file->layers)
        if (layer.dropZone.value_or(false)) zones.push_back(layer.id);
    for (const MenuElement& e : menu.elements)
        if (e.zone) filled.push_back(*e.zone);
    for (const MenuElement& e : menu.elements) {
        if (e.hidden || !e.layer || !finite(e.frame)) continue;
        if (std::find(zones.begin(), zones.end(), *e.layer) == zones.end()) continue;
        if (std::find(filled.begin(), filled.end(), *e.layer) != filled.end()) continue;
        areas.push_back(e.id);
    }
    return areas;
}

// ---- live previews

struct LiveSpan {
    double start = 0, length = 0;
};

// The stretch of the file a moving preview loops. T is the preview's time in the file (the time
// the build reads), so it is held inside the file's probed duration, not its trimmed length.
inline LiveSpan liveSpan(double duration, double time, double loopLength) {
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    if (!std::isfinite(time)) time = 0;
    const double start = std::min(std::max(duration - 1, 0.0), std::max(time, 0.0));
    double length = std::min({duration - start, loopLength, 30.0});
    if (std::isnan(length)) length = 0.5;
    return {start, std::max(0.5, length)};
}

// ---- inline words

// The box the inline editor covers (design units): a text's frame, otherwise its caption box.
inline Rect editorBox(const MenuElement& e) { return e.kind.isText() ? e.frame : captionBox(e); }

// The editor's size and place in canvas points: at least 60 × 16.
inline QRectF editorRect(const Rect& box, double s) {
    if (box.isNull() || !finite(box)) return {};
    return QRectF(box.minX() * s, box.minY() * s, std::max(s * box.absWidth(), 60.0),
                  std::max(s * box.absHeight(), 16.0));
}

// The editor's font size in canvas points: the style's size scaled, at least 6.
inline double editorFontPoints(double size, double s) { return std::max(s * size, 6.0); }

} // namespace tamber::ui::CanvasLogic
