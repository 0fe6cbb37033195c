#include "render/AlphaPlane.h"

namespace tamber {

AlphaPlane::AlphaPlane(int width, int height, float fill)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      values_(size_t(width_) * size_t(height_), fill) {}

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

} // namespace tamber
