#pragma once
// Steps of the pop-up menu's graphics, open to tests.
#include "bluray/IGEncoder.h"
#include "bluray/PopUpMenu.h"

#include <cstdint>
#include <vector>

namespace tamber::PopUpMenu {

// The 49 colours: clear, then the normal, selected and activated ramps from fill to text.
std::vector<IGEncoder::PaletteEntry> palette(const RGBA& highlight, const RGBA& activated);

// The times of the repeated display sets.
std::vector<std::int64_t> times(std::int64_t start, std::int64_t end);

// The layout the rows are drawn with: buttons narrowed when a row holds more than four.
Layout fitted(const Rows& rows, const Layout& layout);

// The buttons placed on the plane, numbered in row order, with neighbours and pictures.
std::vector<IGButton> buttons(const Rows& rows, const Layout& layout);

} // namespace tamber::PopUpMenu
