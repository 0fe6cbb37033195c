#pragma once
// One channel of coverage (0 to 1), rows from the top: the working picture of the layer styles.
// Every effect is made from the element's alpha, so the filters work on planes and only the last
// step (colorize) makes a coloured picture. Pixels beyond the plane count as clear.
#include <QImage>

#include <vector>

namespace tamber {

class AlphaPlane {
public:
    AlphaPlane() = default;
    AlphaPlane(int width, int height, float fill = 0.0f);

    // The alpha channel of a picture (any format; pictures without alpha are opaque).
    static AlphaPlane of(const QImage& picture);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

    float at(int x, int y) const { return values_[size_t(y) * size_t(width_) + size_t(x)]; }
    float& at(int x, int y) { return values_[size_t(y) * size_t(width_) + size_t(x)]; }
    float* row(int y) { return values_.data() + size_t(y) * size_t(width_); }
    const float* row(int y) const { return values_.data() + size_t(y) * size_t(width_); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> values_;
};

} // namespace tamber
