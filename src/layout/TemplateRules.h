#pragma once
// Measures the template menus share: the gap beside and between buttons, the room a highlight
// mark takes, and the new menus they start from.
#include "model/Project.h"

namespace tamber::MenuTemplates {

// max(round(W/45), 12)
double sideGap(Size design);
// The side gap plus how much taller a row grows once its highlight mark is drawn, plus 2.
double rowGap(HighlightStyle highlight, Size design);
// A page arrow: an element named "Previous Page" or "Next Page".
inline bool isArrow(const MenuElement& element) {
    return element.name == "Previous Page" || element.name == "Next Page";
}
// A new empty menu with the given name and the defaults every new menu has.
DiscMenu newMenu(std::string name);

} // namespace tamber::MenuTemplates
