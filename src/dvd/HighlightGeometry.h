#pragma once
// Where a button's mark lies in the menu's sub-picture, in whole pixels.
#include "dvd/Highlight.h"

namespace tamber {

// A design-unit rectangle (its edges) scaled to a W × H picture designed at DW × DH: cut to
// whole pixels and held inside the picture, at least one pixel wide and high.
Highlight::Rect pixelRect(double minX, double minY, double maxX, double maxY, int W, int H, double DW, double DH);

// The same rectangle in the letterboxed view of a 16:9 picture on a 4:3 set: squeezed to three
// quarters of the height, between bands of H / 8 lines.
Highlight::Rect letterboxRect(const Highlight::Rect& r, int H);

} // namespace tamber
