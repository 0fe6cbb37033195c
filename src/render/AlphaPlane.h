#pragma once
// One channel of coverage (0 to 1), rows from the top: the working picture of the layer styles.
// Every effect is made from the element's alpha, so the filters work on planes and only the last
// step (colorize) makes a coloured picture. Pixels beyond the plane count as clear.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

namespace tamber {

class AlphaPlane {
public:
    AlphaPlane() = default;
    AlphaPlane(int width, int height, float fill = 0.0f);
    AlphaPlane(const AlphaPlane& other);
    AlphaPlane(AlphaPlane&& other) noexcept;
    AlphaPlane& operator=(const AlphaPlane& other);
    AlphaPlane& operator=(AlphaPlane&& other) noexcept;
    ~AlphaPlane();

    // The alpha channel of a picture (any format; pictures without alpha are opaque).
    static AlphaPlane of(const QImage& picture);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

    QRect rect() const { return QRect(0, 0, width_, height_); }
    // The smallest rectangle holding every pixel with coverage (empty when none has any).
    QRect bounds() const;
    // A copy of part of the plane (the part must lie inside it).
    AlphaPlane cropped(const QRect& part) const;
    // Copies a plane into this one with its top left at `at` (it must fit).
    void paste(const AlphaPlane& part, QPoint at);

    float at(int x, int y) const { return values_[size_t(y) * size_t(width_) + size_t(x)]; }
    float& at(int x, int y) { return values_[size_t(y) * size_t(width_) + size_t(x)]; }
    float* row(int y) { return values_.data() + size_t(y) * size_t(width_); }
    const float* row(int y) const { return values_.data() + size_t(y) * size_t(width_); }

private:
    // Storage comes from, and goes back to, a small memory of this thread: a styled element
    // makes dozens of planes of the same few sizes, and fresh memory for each costs more than
    // the filters themselves.
    static std::vector<float> storage(size_t count);
    static void recycle(std::vector<float>&& values);

    int width_ = 0;
    int height_ = 0;
    std::vector<float> values_;
};

} // namespace tamber
