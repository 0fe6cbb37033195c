#pragma once
// The four blend modes that mix hue, saturation and luminosity across channels. QPainter has the
// separable ones; these are done pixel by pixel with the usual formulas (luminosity weights
// 0.3, 0.59, 0.11) and source-over alpha compositing.
#include <QImage>
#include <QPoint>

namespace tamber {

enum class NonSeparableBlend { hue, saturation, color, luminosity };

// Lays a premultiplied picture over a target (ARGB32 premultiplied) with the source's top left
// at `at`, its alpha scaled by opacity. Parts outside the target are dropped.
void blendNonSeparable(QImage& target, const QImage& source, QPoint at, NonSeparableBlend mode, double opacity);

} // namespace tamber
