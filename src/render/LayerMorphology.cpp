// Disc morphology on alpha planes through an exact Euclidean distance transform.
#include "render/LayerFilters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tamber::LayerFilters {

namespace {

constexpr float far = std::numeric_limits<float>::max() / 4;

// For every pixel, the squared distance to the nearest seed (a touched pixel) and that seed's
// coverage, by the separable transform of Felzenszwalb and Huttenlocher: the nearest seed row of
// every column first (a pass down and a pass up, row by row in memory order), then the lower
// envelope of parabolas along each row.
struct NearestSeeds {
    std::vector<float> distance2;
    std::vector<float> coverage;  // the nearest seed's own coverage
};

std::vector<int> nearestSeedRows(const AlphaPlane& plane) {
    const int w = plane.width(), h = plane.height();
    std::vector<int> seedRow(size_t(w) * size_t(h));
    std::vector<int> last(size_t(w), -1);
    for (int y = 0; y < h; ++y) {
        const float* in = plane.row(y);
        int* out = &seedRow[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            if (in[x] > 0) last[x] = y;
            out[x] = last[x];
        }
    }
    std::fill(last.begin(), last.end(), -1);
    for (int y = h - 1; y >= 0; --y) {
        const float* in = plane.row(y);
        int* out = &seedRow[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            if (in[x] > 0) last[x] = y;
            if (last[x] >= 0 && (out[x] < 0 || last[x] - y < y - out[x])) out[x] = last[x];
        }
    }
    return seedRow;
}

NearestSeeds nearestSeeds(const AlphaPlane& plane) {
    const int w = plane.width(), h = plane.height();
    const std::vector<int> seedRow = nearestSeedRows(plane);
    NearestSeeds out{std::vector<float>(size_t(w) * size_t(h), far), std::vector<float>(size_t(w) * size_t(h), 0.0f)};
    std::vector<float> f(w), z(size_t(w) + 1);
    std::vector<int> v(w);
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (int y = 0; y < h; ++y) {
        const int* rows = &seedRow[size_t(y) * w];
        for (int x = 0; x < w; ++x) f[x] = rows[x] < 0 ? far : float(rows[x] - y) * float(rows[x] - y);
        int k = -1;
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
        float* distance2 = &out.distance2[size_t(y) * w];
        float* coverage = &out.coverage[size_t(y) * w];
        for (int x = 0, j = 0; x < w; ++x) {
            while (z[j + 1] < float(x)) ++j;
            const int q = v[j];
            distance2[x] = float(x - q) * float(x - q) + f[q];
            coverage[x] = plane.at(q, rows[q]);
        }
    }
    return out;
}

// Dilation by a disc. Every touched pixel is a seed; its coverage says how far the edge reaches
// past its centre, which keeps anti-aliased edges at their sub-pixel place after the move.
AlphaPlane dilateBy(const AlphaPlane& plane, double r) {
    const NearestSeeds nearest = nearestSeeds(plane);
    AlphaPlane out(plane.width(), plane.height());
    const int w = plane.width();
    const float reach2 = float((r + 1) * (r + 1));
    for (int y = 0; y < plane.height(); ++y) {
        const float* distance2 = &nearest.distance2[size_t(y) * w];
        const float* coverage = &nearest.coverage[size_t(y) * w];
        float* target = out.row(y);
        for (int x = 0; x < w; ++x) {
            if (distance2[x] >= reach2) continue;  // beyond r + 1 nothing is covered
            target[x] = std::clamp(float(r) + coverage[x] - std::sqrt(distance2[x]), 0.0f, 1.0f);
        }
    }
    return out;
}

} // namespace

// Work only where the result can differ from clear: the covered bounds grown by `margin`.
template <class Filter>
AlphaPlane withinBounds(const AlphaPlane& plane, int margin, Filter filter) {
    const QRect covered = plane.bounds();
    if (covered.isEmpty()) return plane;
    const QRect region = covered.adjusted(-margin, -margin, margin, margin) & plane.rect();
    AlphaPlane out(plane.width(), plane.height());
    out.paste(filter(plane.cropped(region)), region.topLeft());
    return out;
}

AlphaPlane dilate(const AlphaPlane& plane, double r) {
    if (!(r >= 0.5) || plane.isEmpty()) return plane;
    r = std::min(r, maxMorphologyRadius);
    return withinBounds(plane, int(std::ceil(r)) + 1, [r](const AlphaPlane& part) { return dilateBy(part, r); });
}

AlphaPlane erode(const AlphaPlane& plane, double r) {
    if (!(r >= 0.5) || plane.isEmpty()) return plane;
    r = std::min(r, maxMorphologyRadius);
    // Erosion is the dilation of what is not covered. A border of one clear pixel around the
    // covered bounds stands for everything beyond them (the nearest uncovered pixel of a pixel
    // inside lies there or nearer), which also erodes edges that touch the plane's own edge.
    return withinBounds(plane, 0, [r](const AlphaPlane& part) {
        const int w = part.width(), h = part.height();
        AlphaPlane uncovered(w + 2, h + 2, 1.0f);
        for (int y = 0; y < h; ++y) {
            const float* in = part.row(y);
            float* out = uncovered.row(y + 1) + 1;
            for (int x = 0; x < w; ++x) out[x] = 1.0f - in[x];
        }
        const AlphaPlane grown = dilateBy(uncovered, r);
        AlphaPlane out(w, h);
        for (int y = 0; y < h; ++y) {
            const float* in = grown.row(y + 1) + 1;
            float* target = out.row(y);
            for (int x = 0; x < w; ++x) target[x] = 1.0f - in[x];
        }
        return out;
    });
}

} // namespace tamber::LayerFilters
