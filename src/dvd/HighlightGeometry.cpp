#include "dvd/HighlightGeometry.h"

#include <algorithm>
#include <cmath>

namespace tamber {

namespace {

// The whole part of a scaled edge, held to the picture; non-finite edges fall to 0.
int edge(double v, int limit) {
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(std::trunc(v), double(0), double(limit)));
}

} // namespace

Highlight::Rect pixelRect(double minX, double minY, double maxX, double maxY, int W, int H, double DW, double DH) {
    Highlight::Rect r;
    r.x0 = edge(W / DW * minX, W - 2);
    r.x1 = std::max(edge(W / DW * maxX, W - 1), r.x0 + 1);
    r.y0 = edge(H / DH * minY, H - 2);
    r.y1 = std::max(edge(H / DH * maxY, H - 1), r.y0 + 1);
    return r;
}

Highlight::Rect letterboxRect(const Highlight::Rect& r, int H) {
    Highlight::Rect l = r;
    l.y0 = std::min(H / 8 + (3 * r.y0) / 4, H - 1);
    l.y1 = std::max(l.y0 + 1, std::min(H / 8 + (3 * r.y1) / 4, H - 1));
    return l;
}

} // namespace tamber
