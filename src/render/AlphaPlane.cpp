/*
 * Holds float coverage in vectors borrowed from a pool that each thread keeps for itself. Building
 * or copying a plane takes a buffer through storage, and destroying or overwriting one offers its
 * buffer to recycle, so planes that die feed those built next on the same thread. A reused buffer
 * still holds old coverage, so whoever calls storage must write all of it. Moving passes the
 * buffer on and leaves the source with no size.
 */
#include "render/AlphaPlane.h"

#include <algorithm>

namespace tamber {

namespace {

constexpr size_t keptBuffers = 16;
constexpr size_t keptBytes = 64u << 20;

struct Kept {
    std::vector<std::vector<float>> buffers;
    size_t bytes = 0;
};

// One pool per thread, so no lock is needed; bytes must stay equal to the summed capacities of the
// buffers.
thread_local Kept kept;

} // namespace

std::vector<float> AlphaPlane::storage(size_t count) {
    // The smallest kept buffer that is large enough.
    auto& buffers = kept.buffers;
    auto best = buffers.end();
    for (auto it = buffers.begin(); it != buffers.end(); ++it)
        if (it->capacity() >= count && (best == buffers.end() || it->capacity() < best->capacity())) best = it;
    if (best == buffers.end()) return std::vector<float>(count);
    std::vector<float> values = std::move(*best);
    buffers.erase(best);
    // The resize below stays within capacity, so this takes off exactly what recycle added.
    kept.bytes -= values.capacity() * sizeof(float);
    values.resize(count);
    return values;
}

// A refused buffer stays with the caller, which frees it. A 1920 by 1080 plane takes 8,294,400
// bytes, so eight fit under keptBytes and a ninth is refused.
void AlphaPlane::recycle(std::vector<float>&& values) {
    const size_t bytes = values.capacity() * sizeof(float);
    if (bytes == 0 || kept.buffers.size() >= keptBuffers || kept.bytes + bytes > keptBytes) return;
    kept.bytes += bytes;
    kept.buffers.push_back(std::move(values));
}

// The sizes must be declared before values_, whose initializer reads them. Widening to size_t
// first keeps the product from overflowing int.
AlphaPlane::AlphaPlane(int width, int height, float fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), values_(storage(size_t(width_) * height_)) {
    std::fill(values_.begin(), values_.end(), fill);
}

AlphaPlane::AlphaPlane(const AlphaPlane& other)
    : width_(other.width_), height_(other.height_), values_(storage(other.values_.size())) {
    std::copy(other.values_.begin(), other.values_.end(), values_.begin());
}

AlphaPlane::AlphaPlane(AlphaPlane&& other) noexcept
    : width_(other.width_), height_(other.height_), values_(std::move(other.values_)) {
    other.width_ = other.height_ = 0;
}

AlphaPlane& AlphaPlane::operator=(const AlphaPlane& other) {
    if (this != &other) *this = AlphaPlane(other);
    return *this;
}

AlphaPlane& AlphaPlane::operator=(AlphaPlane&& other) noexcept {
    recycle(std::move(values_));
    width_ = other.width_;
    height_ = other.height_;
    values_ = std::move(other.values_);
    other.width_ = other.height_ = 0;
    return *this;
}

AlphaPlane::~AlphaPlane() { recycle(std::move(values_)); }

AlphaPlane AlphaPlane::of(const QImage& picture) {
    QImage alpha = picture.convertToFormat(QImage::Format_Alpha8);
    AlphaPlane plane(alpha.width(), alpha.height());
    for (int y = 0; y < plane.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        float* out = plane.row(y);
        for (int x = 0; x < plane.width(); ++x) out[x] = float(in[x]) / 255.0f;
    }
    return plane;
}

QRect AlphaPlane::bounds() const {
    int left = width_, right = -1, top = height_, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const float* line = row(y);
        int first = 0;
        while (first < width_ && line[first] <= 0) ++first;
        if (first == width_) continue;
        // The scan from the right needs no limit, because the pixel at first is sure to stop it.
        int last = width_ - 1;
        while (line[last] <= 0) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // Both corners are inclusive: left 2 and right 5 give a width of 4.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

AlphaPlane AlphaPlane::cropped(const QRect& part) const {
    AlphaPlane out(part.width(), part.height());
    for (int y = 0; y < out.height(); ++y) {
        const float* from = row(part.top() + y) + part.left();
        std::copy(from, from + out.width(), out.row(y));
    }
    return out;
}

void AlphaPlane::paste(const AlphaPlane& part, QPoint at) {
    for (int y = 0; y < part.height(); ++y) std::copy(part.row(y), part.row(y) + part.width(), row(at.y() + y) + at.x());
}

} // namespace tamber
