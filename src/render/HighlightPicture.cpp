/*
 * Merges the masks of a menu's buttons into one grey picture, and squeezes such a picture for
 * letterbox display. Merging starts from black and keeps the maximum, so the order of the buttons
 * does not matter.
 */
#include "render/HighlightPicture.h"

#include "render/MenuRenderer.h"

#include <algorithm>

namespace tamber {

QImage markPicture(const DiscMenu& menu, const Project& project, int width, int height) {
    QImage picture(width, height, QImage::Format_Grayscale8);
    picture.fill(0);
    MenuRenderer renderer(project);
    for (const MenuButton& button : menu.buttons) {
        QImage mask = renderer.highlightMask(menu, button, QSize(width, height));
        if (mask.isNull()) continue;
        mask = mask.convertToFormat(QImage::Format_Grayscale8);
        // The smaller size bounds the loops, so neither image is read or written past its edge.
        int rows = std::min(height, mask.height()), columns = std::min(width, mask.width());
        for (int y = 0; y < rows; ++y) {
            uchar* out = picture.scanLine(y);
            const uchar* in = mask.constScanLine(y);
            for (int x = 0; x < columns; ++x) out[x] = std::max(out[x], in[x]);
        }
    }
    return picture;
}

QImage letterboxPicture(const QImage& picture) {
    const int width = picture.width(), height = picture.height();
    const QImage source = picture.convertToFormat(QImage::Format_Grayscale8);
    QImage box(width, height, QImage::Format_Grayscale8);
    box.fill(0);
    const int top = height / 8, band = height - 2 * top;
    for (int y = 0; y < band; ++y) {
        // Nearest source line: a 2-bit picture must keep its levels, so nothing is blended.
        int from = int((std::int64_t(y) * height + height / 2) / band);
        from = std::min(from, height - 1);
        std::copy_n(source.constScanLine(from), width, box.scanLine(top + y));
    }
    return box;
}

} // namespace tamber
