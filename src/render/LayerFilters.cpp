/*
 * Shifts, masks, inverts and colours alpha planes row by row. sourceIn, sourceOut and invertAlpha
 * edit the plane they receive by value and return it, while moved fills a new one. colorize is the
 * step that turns coverage into a picture.
 */
#include "render/LayerFilters.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tamber::LayerFilters {

namespace {

float clamp01(double v) { return float(std::clamp(v, 0.0, 1.0)); }

} // namespace

AlphaPlane moved(const AlphaPlane& plane, double dx, double dy) {
    const int w = plane.width(), h = plane.height();
    AlphaPlane out(w, h);
    // A shift that is not finite or leaves the plane gives a clear result, and the casts to int
    // below stay in range.
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) > w + 1 || std::abs(dy) > h + 1) return out;
    // out(x, y) = in(x − dx, y − dy), bilinear between the four pixels around the source point.
    const int ox = int(std::floor(-dx)), oy = int(std::floor(-dy));
    // For dx = 2.25, ox is -3 and tx is 0.75, so pixel 10 mixes pixels 7 and 8 at 0.25 and 0.75,
    // which is position 7.75.
    const float tx = float(-dx - ox), ty = float(-dy - oy);
    const std::vector<float> clear(size_t(w), 0.0f);
    // Rows outside the plane read as a clear line.
    auto row = [&](int y) { return y >= 0 && y < h ? plane.row(y) : clear.data(); };
    auto at = [&](const float* line, int x) { return x >= 0 && x < w ? line[x] : 0.0f; };
    for (int y = 0; y < h; ++y) {
        const float* upper = row(y + oy);
        const float* lower = row(y + oy + 1);
        float* target = out.row(y);
        for (int x = 0; x < w; ++x) {
            const int sx = x + ox;
            const float top = at(upper, sx) * (1 - tx) + at(upper, sx + 1) * tx;
            const float bottom = at(lower, sx) * (1 - tx) + at(lower, sx + 1) * tx;
            target[x] = top * (1 - ty) + bottom * ty;
        }
    }
    return out;
}

AlphaPlane sourceIn(AlphaPlane plane, const AlphaPlane& background) {
    for (int y = 0; y < plane.height(); ++y) {
        float* a = plane.row(y);
        const float* b = y < background.height() ? background.row(y) : nullptr;
        // Beyond the background's edges coverage counts as 0, so the plane is cleared there.
        for (int x = 0; x < plane.width(); ++x) a[x] *= b && x < background.width() ? b[x] : 0.0f;
    }
    return plane;
}

AlphaPlane sourceOut(AlphaPlane plane, const AlphaPlane& background) {
    for (int y = 0; y < plane.height(); ++y) {
        float* a = plane.row(y);
        const float* b = y < background.height() ? background.row(y) : nullptr;
        // Here the same rule leaves the plane whole beyond the background.
        for (int x = 0; x < plane.width(); ++x) a[x] *= 1.0f - (b && x < background.width() ? b[x] : 0.0f);
    }
    return plane;
}

AlphaPlane invertAlpha(AlphaPlane plane) {
    for (int y = 0; y < plane.height(); ++y) {
        float* a = plane.row(y);
        for (int x = 0; x < plane.width(); ++x) a[x] = 1.0f - a[x];
    }
    return plane;
}

QImage colorize(const AlphaPlane& plane, double r, double g, double b, double a, double opacity) {
    QImage out(plane.width(), plane.height(), QImage::Format_ARGB32_Premultiplied);
    out.setColorSpace(QColorSpace::SRgb);
    // A product that is not finite gives strength 0, a fully transparent picture.
    const float strength = std::isfinite(a * opacity) ? float(std::clamp(a, 0.0, 1.0) * std::clamp(opacity, 0.0, 1.0)) : 0.0f;
    // The premultiplied colour for every alpha byte.
    QRgb colours[256];
    // Scaling by alpha keeps each channel at or below it, as premultiplied pixels need: red 0.5 at
    // alpha 128 gives 64.
    for (int alpha = 0; alpha < 256; ++alpha)
        colours[alpha] = qRgba(int(clamp01(r) * alpha + 0.5), int(clamp01(g) * alpha + 0.5),
                               int(clamp01(b) * alpha + 0.5), alpha);
    const float scale = strength * 255.0f;
    for (int y = 0; y < plane.height(); ++y) {
        const float* in = plane.row(y);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Coverage 0.5 at strength 0.5 picks entry 64. The clamp keeps the index within 0 to 255.
        for (int x = 0; x < plane.width(); ++x) line[x] = colours[int(std::clamp(in[x], 0.0f, 1.0f) * scale + 0.5f)];
    }
    return out;
}

} // namespace tamber::LayerFilters
