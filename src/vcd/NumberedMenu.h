#pragma once
// A Video CD viewer picks a menu's buttons with the number keys, so the menu still shows each
// button's number: on its first picture, or to the left of a button made only of words.
#include "model/Project.h"

namespace tamber::VCDAuthor {

// The menu with one text element per button (the first 99) appended, showing its number. The
// buttons themselves are unchanged; the project never sees the numbers.
DiscMenu numbered(const DiscMenu& menu, const Project& project);

} // namespace tamber::VCDAuthor
