// Gaussian blur of alpha planes as three passes of an extended box each way.
#include "render/LayerFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tamber::LayerFilters {

namespace {

// One pass of an extended box: weight 1 out to `radius`, `edge` (0 to 1) one pixel further.
// Three equal passes whose variances add up to sigma² give the Gaussian's spread exactly, also
// for small and fractional sigmas where whole boxes would be too coarse.
struct Box {
    int radius;
    float edge;
    float scale() const { return 1.0f / (2.0f * float(radius) + 1.0f + 2.0f * edge); }
};

Box boxFor(double sigma) {
    const double variance = sigma * sigma / 3.0;
    auto sumOfSquares = [](int r) { return r * (r + 1.0) * (2.0 * r + 1.0) / 3.0; };  // Σ i² over −r…r
    int r = 0;
    while (sumOfSquares(r + 1) / (2.0 * (r + 1) + 1.0) <= variance) ++r;
    double edge = (variance * (2.0 * r + 1.0) - sumOfSquares(r)) / (2.0 * (r + 1.0) * (r + 1.0) - 2.0 * variance);
    return {r, float(std::clamp(edge, 0.0, 1.0))};
}

// out[i] = (Σ in[i−r…i+r] + edge × (in[i−r−1] + in[i+r+1])) × scale. `in` points into a row
// with r + 1 clear pixels on either side, so the window never leaves it.
void boxRow(const float* in, float* out, int n, Box box) {
    const int r = box.radius;
    const float scale = box.scale();
    float sum = 0;
    for (int i = -r; i <= r; ++i) sum += in[i];
    for (int i = 0; i < n; ++i) {
        out[i] = (sum + box.edge * (in[i - r - 1] + in[i + r + 1])) * scale;
        sum += in[i + r + 1] - in[i - r];
    }
}

// Three passes along every row, each row kept in a padded scratch line while it is in cache.
void blurRows(AlphaPlane& plane, Box box) {
    const int w = plane.width(), pad = box.radius + 1;
    std::vector<float> a(size_t(w) + 2 * pad, 0.0f), b(a.size(), 0.0f);
    for (int y = 0; y < plane.height(); ++y) {
        float* row = plane.row(y);
        std::copy(row, row + w, a.begin() + pad);
        boxRow(a.data() + pad, b.data() + pad, w, box);
        boxRow(b.data() + pad, a.data() + pad, w, box);
        boxRow(a.data() + pad, row, w, box);
    }
}

// One pass down every column at once, row by row, so memory is read in order.
void boxColumns(const AlphaPlane& in, AlphaPlane& out, Box box, const std::vector<float>& clear) {
    const int w = in.width(), h = in.height(), r = box.radius;
    const float scale = box.scale(), edge = box.edge;
    auto row = [&](int y) { return y >= 0 && y < h ? in.row(y) : clear.data(); };
    std::vector<float> sums(size_t(w), 0.0f);
    for (int y = -r; y <= r; ++y) {
        const float* add = row(y);
        for (int x = 0; x < w; ++x) sums[x] += add[x];
    }
    for (int y = 0; y < h; ++y) {
        const float* above = row(y - r - 1);
        const float* below = row(y + r + 1);
        const float* leaving = row(y - r);
        float* target = out.row(y);
        for (int x = 0; x < w; ++x) {
            target[x] = (sums[x] + edge * (above[x] + below[x])) * scale;
            sums[x] += below[x] - leaving[x];
        }
    }
}

} // namespace

AlphaPlane blur(const AlphaPlane& plane, double r) {
    if (!(r >= 0.3) || plane.isEmpty()) return plane;
    const Box box = boxFor(std::min(r, maxBlurRadius));
    // Three passes reach 3 (radius + 1) pixels beyond the covered bounds; all else stays clear.
    const QRect covered = plane.bounds();
    if (covered.isEmpty()) return plane;
    const int reach = 3 * (box.radius + 1);
    const QRect region = covered.adjusted(-reach, -reach, reach, reach) & plane.rect();
    AlphaPlane a = plane.cropped(region);
    blurRows(a, box);
    AlphaPlane b(a.width(), a.height());
    const std::vector<float> clear(size_t(a.width()), 0.0f);
    boxColumns(a, b, box, clear);
    boxColumns(b, a, box, clear);
    boxColumns(a, b, box, clear);
    AlphaPlane out(plane.width(), plane.height());
    out.paste(b, region.topLeft());
    return out;
}

} // namespace tamber::LayerFilters
