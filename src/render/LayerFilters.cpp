#include "render/LayerFilters.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tamber::LayerFilters {

namespace {

constexpr float far = std::numeric_limits<float>::max() / 4;

float clamp01(double v) { return float(std::clamp(v, 0.0, 1.0)); }

// For every pixel, the squared distance to the nearest seed and that seed's index, by the
// separable exact transform of Felzenszwalb and Huttenlocher: nearest seed row per column
// first, then the lower envelope of parabolas along each row.
struct NearestSeeds {
    std::vector<float> distance2;
    std::vector<int> seed;  // y * width + x, or −1 when the plane has no seed
};

NearestSeeds nearestSeeds(const AlphaPlane& plane) {
    const int w = plane.width(), h = plane.height();
    std::vector<int> seedRow(size_t(w) * size_t(h), -1);
    for (int x = 0; x < w; ++x) {
        int last = -1;
        for (int y = 0; y < h; ++y) {
            if (plane.at(x, y) > 0) last = y;
            seedRow[size_t(y) * w + x] = last;
        }
        last = -1;
        for (int y = h - 1; y >= 0; --y) {
            if (plane.at(x, y) > 0) last = y;
            int& best = seedRow[size_t(y) * w + x];
            if (last >= 0 && (best < 0 || last - y < y - best)) best = last;
        }
    }

    NearestSeeds out{std::vector<float>(size_t(w) * size_t(h), far), std::vector<int>(size_t(w) * size_t(h), -1)};
    std::vector<float> f(w), z(w + 1);
    std::vector<int> v(w);
    for (int y = 0; y < h; ++y) {
        const int* rows = &seedRow[size_t(y) * w];
        for (int x = 0; x < w; ++x) f[x] = rows[x] < 0 ? far : float(rows[x] - y) * float(rows[x] - y);
        int k = -1;
        constexpr float infinity = std::numeric_limits<float>::infinity();
        for (int q = 0; q < w; ++q) {
            if (f[q] >= far) continue;
            float s = -infinity;
            while (k >= 0) {
                s = ((f[q] + float(q) * q) - (f[v[k]] + float(v[k]) * v[k])) / (2.0f * float(q - v[k]));
                if (s > z[k]) break;
                --k;
            }
            if (k < 0) {
                k = 0;
                v[0] = q;
                z[0] = -infinity;
            } else {
                v[++k] = q;
                z[k] = s;
            }
            z[k + 1] = infinity;
        }
        if (k < 0) continue;
        int j = 0;
        for (int x = 0; x < w; ++x) {
            while (z[j + 1] < float(x)) ++j;
            int q = v[j];
            size_t at = size_t(y) * w + x;
            out.distance2[at] = float(x - q) * float(x - q) + f[q];
            out.seed[at] = rows[q] * w + q;
        }
    }
    return out;
}

// Dilation by a disc. Every touched pixel is a seed; its coverage says how far the edge reaches
// past its centre, which keeps anti-aliased edges at their sub-pixel place after the move.
AlphaPlane dilateBy(const AlphaPlane& plane, double r) {
    NearestSeeds nearest = nearestSeeds(plane);
    AlphaPlane out(plane.width(), plane.height());
    const int w = plane.width();
    for (int y = 0; y < plane.height(); ++y) {
        for (int x = 0; x < w; ++x) {
            size_t at = size_t(y) * w + x;
            int seed = nearest.seed[at];
            if (seed < 0) continue;
            float reach = plane.at(seed % w, seed / w);
            out.at(x, y) = clamp01(r + reach - std::sqrt(double(nearest.distance2[at])));
        }
    }
    return out;
}

// One pass of an extended box: weight 1 out to `radius`, `edge` (0 to 1) one pixel further.
// Three equal passes whose variances add up to sigma² give the Gaussian's spread exactly, also
// for small and fractional sigmas where whole boxes would be too coarse.
struct Box {
    int radius;
    float edge;
};

Box boxFor(double sigma) {
    const double variance = sigma * sigma / 3.0;
    auto boxVariance = [](int r) { return r * (r + 1.0) * (2.0 * r + 1.0) / 3.0 / (2.0 * r + 1.0); };
    int r = 0;
    while (boxVariance(r + 1) <= variance) ++r;
    const double inner = r * (r + 1.0) * (2.0 * r + 1.0) / 3.0;  // sum of i² over −r…r
    double edge = (variance * (2.0 * r + 1.0) - inner) / (2.0 * (r + 1.0) * (r + 1.0) - 2.0 * variance);
    return {r, float(std::clamp(edge, 0.0, 1.0))};
}

// out[i] = (Σ in[i−r…i+r] + edge × (in[i−r−1] + in[i+r+1])) ÷ (2r + 1 + 2 edge), clear outside.
void boxLine(const float* in, float* out, int n, Box box) {
    const float scale = 1.0f / (2.0f * float(box.radius) + 1.0f + 2.0f * box.edge);
    auto at = [&](int i) { return i >= 0 && i < n ? in[i] : 0.0f; };
    double sum = 0;
    for (int i = -box.radius; i <= box.radius; ++i) sum += at(i);
    for (int i = 0; i < n; ++i) {
        out[i] = (float(sum) + box.edge * (at(i - box.radius - 1) + at(i + box.radius + 1))) * scale;
        sum += at(i + box.radius + 1) - at(i - box.radius);
    }
}

// The same down every column at once, row by row, so memory is read in order.
void boxColumns(const AlphaPlane& in, AlphaPlane& out, Box box) {
    const int w = in.width(), h = in.height();
    const float scale = 1.0f / (2.0f * float(box.radius) + 1.0f + 2.0f * box.edge);
    auto row = [&](int y) { return y >= 0 && y < h ? in.row(y) : nullptr; };
    std::vector<double> sums(w, 0.0);
    for (int y = 0; y <= std::min(box.radius, h - 1); ++y)
        for (int x = 0; x < w; ++x) sums[x] += in.row(y)[x];
    for (int y = 0; y < h; ++y) {
        const float* above = row(y - box.radius - 1);
        const float* below = row(y + box.radius + 1);
        const float* leaving = row(y - box.radius);
        float* target = out.row(y);
        for (int x = 0; x < w; ++x) {
            float edges = (above ? above[x] : 0.0f) + (below ? below[x] : 0.0f);
            target[x] = (float(sums[x]) + box.edge * edges) * scale;
            sums[x] += (below ? below[x] : 0.0f) - (leaving ? leaving[x] : 0.0f);
        }
    }
}

} // namespace

AlphaPlane dilate(const AlphaPlane& plane, double r) {
    if (!(r >= 0.5) || plane.isEmpty()) return plane;
    return dilateBy(plane, std::min(r, maxMorphologyRadius));
}

AlphaPlane erode(const AlphaPlane& plane, double r) {
    if (!(r >= 0.5) || plane.isEmpty()) return plane;
    // Erosion is the dilation of what is not covered; a border of one clear pixel stands for
    // everything beyond the plane, which erodes edges that touch it.
    const int w = plane.width(), h = plane.height();
    AlphaPlane uncovered(w + 2, h + 2, 1.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) uncovered.at(x + 1, y + 1) = 1.0f - plane.at(x, y);
    AlphaPlane grown = dilateBy(uncovered, std::min(r, maxMorphologyRadius));
    AlphaPlane out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.at(x, y) = 1.0f - grown.at(x + 1, y + 1);
    return out;
}

AlphaPlane blur(const AlphaPlane& plane, double r) {
    if (!(r >= 0.3) || plane.isEmpty()) return plane;
    const Box box = boxFor(std::min(r, maxBlurRadius));
    const int w = plane.width(), h = plane.height();
    AlphaPlane a = plane, b(w, h);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxLine(a.row(y), b.row(y), w, box);
        std::swap(a, b);
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxColumns(a, b, box);
        std::swap(a, b);
    }
    return a;
}

AlphaPlane moved(const AlphaPlane& plane, double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return AlphaPlane(plane.width(), plane.height());
    const int w = plane.width(), h = plane.height();
    AlphaPlane out(w, h);
    // out(x, y) = in(x − dx, y − dy), bilinear between the four pixels around the source point.
    double fx0 = std::floor(-dx), fy0 = std::floor(-dy);
    if (std::abs(fx0) > w || std::abs(fy0) > h) return out;
    int ox = int(fx0), oy = int(fy0);
    float tx = float(-dx - fx0), ty = float(-dy - fy0);
    auto sample = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? plane.at(x, y) : 0.0f; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = x + ox, sy = y + oy;
            float top = sample(sx, sy) * (1 - tx) + sample(sx + 1, sy) * tx;
            float bottom = sample(sx, sy + 1) * (1 - tx) + sample(sx + 1, sy + 1) * tx;
            out.at(x, y) = top * (1 - ty) + bottom * ty;
        }
    }
    return out;
}

AlphaPlane sourceIn(const AlphaPlane& plane, const AlphaPlane& background) {
    AlphaPlane out(plane.width(), plane.height());
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            float b = x < background.width() && y < background.height() ? background.at(x, y) : 0.0f;
            out.at(x, y) = plane.at(x, y) * b;
        }
    return out;
}

AlphaPlane sourceOut(const AlphaPlane& plane, const AlphaPlane& background) {
    AlphaPlane out(plane.width(), plane.height());
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            float b = x < background.width() && y < background.height() ? background.at(x, y) : 0.0f;
            out.at(x, y) = plane.at(x, y) * (1.0f - b);
        }
    return out;
}

AlphaPlane invertAlpha(const AlphaPlane& plane) {
    AlphaPlane out(plane.width(), plane.height());
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) out.at(x, y) = 1.0f - plane.at(x, y);
    return out;
}

QImage colorize(const AlphaPlane& plane, double r, double g, double b, double a, double opacity) {
    QImage out(plane.width(), plane.height(), QImage::Format_ARGB32_Premultiplied);
    out.setColorSpace(QColorSpace::SRgb);
    const float red = clamp01(r), green = clamp01(g), blue = clamp01(b);
    const float strength = std::isfinite(a * opacity) ? float(std::clamp(a, 0.0, 1.0) * std::clamp(opacity, 0.0, 1.0)) : 0.0f;
    for (int y = 0; y < plane.height(); ++y) {
        const float* in = plane.row(y);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < plane.width(); ++x) {
            float alpha = std::clamp(in[x], 0.0f, 1.0f) * strength * 255.0f;
            line[x] = qRgba(int(red * alpha + 0.5f), int(green * alpha + 0.5f), int(blue * alpha + 0.5f),
                            int(alpha + 0.5f));
        }
    }
    return out;
}

} // namespace tamber::LayerFilters
