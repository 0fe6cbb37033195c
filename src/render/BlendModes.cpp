/*
 * Mixes a picture into a target using modes where each result channel depends on all three. Every
 * overlapping pixel is divided by its alpha to get the plain colour, mixed by way of setSat and
 * setLum, and then composited back into premultiplied form. The helpers work on floats from 0 to
 * 1, and values may leave that range only between setLum's shift and clipColour.
 */
#include "render/BlendModes.h"

#include <algorithm>
#include <cmath>

namespace tamber {

namespace {

struct Colour {
    float r, g, b;
};

float lum(Colour c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Pulls the channels towards the luminosity, which keeps it unchanged. For (1.2, 0.5, 0.5) it is
// 0.71, the factor is 0.29 / 0.49, and the result is about (1, 0.586, 0.586).
Colour clipColour(Colour c) {
    float l = lum(c);
    float n = std::min({c.r, c.g, c.b});
    float x = std::max({c.r, c.g, c.b});
    auto scale = [&](float factor) { c = {l + (c.r - l) * factor, l + (c.g - l) * factor, l + (c.b - l) * factor}; };
    if (n < 0.0f && l - n > 0.0f) scale(l / (l - n));
    if (x > 1.0f && x - l > 0.0f) scale((1.0f - l) / (x - l));
    return c;
}

Colour setLum(Colour c, float l) {
    // The weights add up to 1, so adding d to each channel moves the luminosity by exactly d.
    float d = l - lum(c);
    return clipColour({c.r + d, c.g + d, c.b + d});
}

float sat(Colour c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

Colour setSat(Colour c, float s) {
    // Sorting pointers rather than values lets each result land in its own channel.
    float* channel[3] = {&c.r, &c.g, &c.b};
    std::sort(channel, channel + 3, [](float* a, float* b) { return *a < *b; });
    float& low = *channel[0];
    float& mid = *channel[1];
    float& high = *channel[2];
    if (high > low) {
        // This must run before high and low are overwritten. With s = 0.4, (0.2, 0.6, 1.0) becomes
        // (0, 0.2, 0.4).
        mid = (mid - low) * s / (high - low);
        high = s;
    } else {
        mid = high = 0.0f;
    }
    low = 0.0f;
    return c;
}

Colour mix(NonSeparableBlend mode, Colour backdrop, Colour source) {
    switch (mode) {
    // Saturation is set first because setSat changes the luminosity, which setLum then restores.
    case NonSeparableBlend::hue: return setLum(setSat(source, sat(backdrop)), lum(backdrop));
    case NonSeparableBlend::saturation: return setLum(setSat(backdrop, sat(source)), lum(backdrop));
    case NonSeparableBlend::color: return setLum(source, lum(backdrop));
    case NonSeparableBlend::luminosity: return setLum(backdrop, lum(source));
    }
    return source;
}

Colour unpremultiplied(QRgb p) {
    float a = float(qAlpha(p));
    if (a <= 0) return {0, 0, 0};
    return {std::min(1.0f, float(qRed(p)) / a), std::min(1.0f, float(qGreen(p)) / a), std::min(1.0f, float(qBlue(p)) / a)};
}

int byte(float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

void blendNonSeparable(QImage& target, const QImage& source, QPoint at, NonSeparableBlend mode, double opacity) {
    if (target.format() != QImage::Format_ARGB32_Premultiplied) return;
    // An opacity that is not finite counts as 0 and draws nothing.
    const float strength = float(std::clamp(std::isfinite(opacity) ? opacity : 0.0, 0.0, 1.0));
    if (strength <= 0.0f) return;
    QImage src = source.format() == QImage::Format_ARGB32_Premultiplied
                     ? source
                     : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Clips to the overlap in target coordinates: with at.x() = -10, target column 0 reads source
    // column 10.
    const int x0 = std::max(0, at.x()), y0 = std::max(0, at.y());
    const int x1 = std::min(target.width(), at.x() + src.width());
    const int y1 = std::min(target.height(), at.y() + src.height());
    for (int y = y0; y < y1; ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y - at.y()));
        for (int x = x0; x < x1; ++x) {
            QRgb s = in[x - at.x()];
            if (qAlpha(s) == 0) continue;
            QRgb b = out[x];
            float as = float(qAlpha(s)) / 255.0f * strength;
            float ab = float(qAlpha(b)) / 255.0f;
            Colour cs = unpremultiplied(s), cb = unpremultiplied(b);
            Colour blended = mix(mode, cb, cs);
            // Premultiplied source-over with the blended colour where both are present.
            auto channel = [&](float s, float b, float m) { return (1 - ab) * as * s + (1 - as) * ab * b + as * ab * m; };
            // The three weights in channel add up to this alpha, so the result stays
            // premultiplied: 0.5 over 0.5 gives 0.25 + 0.25 + 0.25 = 0.75.
            float ao = as + ab - as * ab;
            out[x] = qRgba(byte(channel(cs.r, cb.r, blended.r)), byte(channel(cs.g, cb.g, blended.g)),
                           byte(channel(cs.b, cb.b, blended.b)), byte(ao));
        }
    }
}

} // namespace tamber
