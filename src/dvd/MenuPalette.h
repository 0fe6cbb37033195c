#pragma once
// The 16 colours every DVD program chain carries: 0 black, 1 and 2 the menu's highlight and
// activate colours, 3 white, 4 to 7 the subtitle colours yellow, cyan, green and magenta (only
// when a subtitle track uses them), the rest black. Packed as Y << 16 | Cr << 8 | Cb.
#include "model/Project.h"

#include <array>
#include <cstdint>

namespace tamber::DVDAuthor {

// With no menu given, the project's first menu lends entries 1 and 2 (black without menus).
std::array<std::uint32_t, 16> menuPalette(const Project& project, const DiscMenu* menu);

} // namespace tamber::DVDAuthor
