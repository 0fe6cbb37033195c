#pragma once
// The one rule for where each arrow key of a remote moves a menu's highlight, and which button
// is lit when a menu is shown. DVD and Blu-ray authoring, the disc preview and the menu canvas
// all ask these, so a disc, its preview and its editor always agree.
#include "model/Menu.h"

#include <array>

namespace tamber {

enum class Direction { up, down, left, right };

inline constexpr std::array<Direction, 4> allDirections{Direction::up, Direction::down, Direction::left,
                                                        Direction::right};

// The button of the menu the key moves to from the lit button, or null. The result points into
// the menu's button list and is valid while the menu is not changed.
const MenuButton* neighbour(const DiscMenu& menu, const MenuButton& lit, Direction direction);

// The button lit when the menu is shown, or null for a menu without buttons.
const MenuButton* firstButton(const DiscMenu& menu);

} // namespace tamber
