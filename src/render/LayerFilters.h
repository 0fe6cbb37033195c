#pragma once
// The image filters of the layer styles, on alpha planes. Radii and offsets are in pixels of the
// plane; offsets run x to the right and y down (callers turn light angles, which count y upwards,
// into this).
#include "render/AlphaPlane.h"

#include <QColor>
#include <QImage>

namespace tamber::LayerFilters {

constexpr double maxMorphologyRadius = 200;
constexpr double maxBlurRadius = 300;

// Grows the covered area by a disc of radius r (capped at 200); r below 0.5 changes nothing.
AlphaPlane dilate(const AlphaPlane& plane, double r);
// Shrinks the covered area by a disc of radius r (capped at 200); r below 0.5 changes nothing.
AlphaPlane erode(const AlphaPlane& plane, double r);
// Gaussian blur with r taken as the standard deviation (capped at 300), made of three box
// passes each way; r below 0.3 changes nothing.
AlphaPlane blur(const AlphaPlane& plane, double r);
// The plane moved by (dx, dy) pixels, fractions interpolated; what moves in from outside is clear.
AlphaPlane moved(const AlphaPlane& plane, double dx, double dy);
// The plane where the background has coverage (a × b).
AlphaPlane sourceIn(AlphaPlane plane, const AlphaPlane& background);
// The plane where the background has none (a × (1 − b)).
AlphaPlane sourceOut(AlphaPlane plane, const AlphaPlane& background);
// 1 − a over the whole plane.
AlphaPlane invertAlpha(AlphaPlane plane);
// Every pixel the colour (components clamped to 0…1), its alpha the plane's × colour alpha ×
// opacity: a premultiplied sRGB picture of the plane's size.
QImage colorize(const AlphaPlane& plane, double r, double g, double b, double a, double opacity);

} // namespace tamber::LayerFilters
