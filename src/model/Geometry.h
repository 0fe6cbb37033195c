#pragma once
// The colour and the rectangle that nearly every menu-side record uses. Geometry is in design
// units: the project's design size, origin top-left, y downwards.
#include "model/Record.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamber {

// An sRGB colour with alpha, components 0 to 1 (nothing is clamped).
struct RGBA {
    double r = 0, g = 0, b = 0, a = 1;

    static constexpr auto fields() {
        return std::tuple{field("r", &RGBA::r), field("g", &RGBA::g), field("b", &RGBA::b), field("a", &RGBA::a)};
    }
    friend bool operator==(const RGBA& x, const RGBA& y) { return recordsEqual(x, y); }
};

// A width and a height in design units (a menu design size).
struct Size {
    double width = 0, height = 0;

    static constexpr auto fields() { return std::tuple{field("width", &Size::width), field("height", &Size::height)}; }
    friend bool operator==(const Size& x, const Size& y) { return recordsEqual(x, y); }
};

// A rectangle; width and height may be negative, and the edges read it standardised. The null
// rectangle stands for no rectangle at all: its edges read as +infinity and it vanishes in a union.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    static Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {inf, inf, 0, 0};
    }
    bool isNull() const { return std::isinf(x) || std::isinf(y); }

    double minX() const { return isNull() ? x : std::min(x, x + width); }
    double maxX() const { return isNull() ? x : std::max(x, x + width); }
    double midX() const { return isNull() ? x : x + width / 2; }
    double minY() const { return isNull() ? y : std::min(y, y + height); }
    double maxY() const { return isNull() ? y : std::max(y, y + height); }
    double midY() const { return isNull() ? y : y + height / 2; }
    // Width and height taken as non-negative.
    double absWidth() const { return std::abs(width); }
    double absHeight() const { return std::abs(height); }

    // The smallest rectangle holding both; a rectangle of zero width or height still counts.
    Rect united(const Rect& other) const {
        if (isNull()) return other;
        if (other.isNull()) return *this;
        double x0 = std::min(minX(), other.minX()), y0 = std::min(minY(), other.minY());
        double x1 = std::max(maxX(), other.maxX()), y1 = std::max(maxY(), other.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }

    static constexpr auto fields() {
        return std::tuple{field("x", &Rect::x), field("y", &Rect::y), field("width", &Rect::width),
                          field("height", &Rect::height)};
    }
    friend bool operator==(const Rect& a, const Rect& b) { return recordsEqual(a, b); }
};

} // namespace tamber
