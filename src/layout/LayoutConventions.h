#pragma once
// What every generated menu shares: the layout box, the rounding, the text sizes, the standard
// white words, how words are measured, and how new elements, buttons and further pages are made.
#include "model/Project.h"

#include <cmath>
#include <string>

namespace tamber::MenuLayout {

// The design rectangle inset by 10 % on every side.
inline Rect layoutBox(Size design) {
    return {0.1 * design.width, 0.1 * design.height, 0.8 * design.width, 0.8 * design.height};
}
// To the nearest whole number, halves away from zero.
inline double roundHalfAway(double v) { return std::round(v); }

inline double titleSize(Size design) { return std::round(design.height / 11); }
inline double buttonSize(Size design) { return std::round(design.height / 17); }
inline double navSize(Size design) { return std::round(design.height / 22); }

// Bold white centred "Helvetica Neue" with the soft shadow.
TextStyle whiteStyle(std::string text, double size);

// The width of the words on one line (wrapping only past 10000 units).
double textWidth(const TextStyle& style);
// The height of the words wrapped at the width.
double textHeight(const TextStyle& style, double width);

MenuElement newElement(std::string name, ElementKind kind, Rect frame);
MenuButton newButton(std::string name, const UUID& element, PlayTarget target);
// Page `number` (counted from 1, so 2 or more) of a menu: the first page's background and
// highlight look, nothing else of it.
DiscMenu furtherPage(const DiscMenu& first, int number);

} // namespace tamber::MenuLayout
