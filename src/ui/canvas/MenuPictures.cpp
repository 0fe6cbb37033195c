/*
 * Paints a menu into QImages from nothing but the project and menu passed in, with no shared
 * state. Both pictures take their size from designPixels, so the one lit() returns lies exactly
 * over the one from still(). still() draws the elements in list order; lit() turns one button's
 * mask into a coloured, premultiplied overlay.
 */
#include "ui/canvas/MenuPictures.h"

#include "render/MenuRenderer.h"

#include <algorithm>
#include <cmath>

namespace tamber::ui::MenuPictures {

namespace {

// Each side is rounded and kept at 1 or more, so a zero design size still gives an image that can
// be painted on.
QSize designPixels(const Project& project) {
    const Size design = project.designSize();
    return {std::max(1, int(std::lround(design.width))), std::max(1, int(std::lround(design.height)))};
}

} // namespace

QImage still(const Project& project, const DiscMenu& menu, bool videoUnder) {
    const MenuRenderer renderer(project);
    auto context = MenuRenderer::context(designPixels(project), project.designSize(), false);
    if (!(videoUnder && menu.background.isVideo())) renderer.drawBackground(menu, *context);
    for (const MenuElement& element : menu.elements)
        if (!element.hidden) renderer.draw(element, *context);
    return context->take();
}

QImage lit(const Project& project, const DiscMenu& menu, const std::optional<UUID>& button, bool activated) {
    if (!button) return {};
    const auto found = std::find_if(menu.buttons.begin(), menu.buttons.end(),
                                    [&](const MenuButton& b) { return b.id == *button; });
    if (found == menu.buttons.end()) return {};
    const QSize pixels = designPixels(project);
    const QImage mask = MenuRenderer(project).highlightMask(menu, *found, pixels);
    if (mask.isNull()) return {};
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    const RGBA& c = activated ? menu.activateColor : menu.highlightColor;
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const auto channel = [](double v) { return std::clamp(v, 0.0, 1.0); };
    for (int y = 0; y < pixels.height() && y < grey.height(); ++y) {
        const uchar* m = grey.constScanLine(y);
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < pixels.width() && x < grey.width(); ++x) {
            if (!m[x]) continue;
            // The mask scales the alpha, and the colour is multiplied by that alpha since the
            // format is premultiplied. With c = (1, 0.5, 0, 0.5) and m[x] = 255, a is 0.5 and the
            // pixel becomes qRgba(128, 64, 0, 128).
            const double a = channel(c.a) * m[x] / 255.0;
            row[x] = qRgba(int(std::lround(channel(c.r) * a * 255)), int(std::lround(channel(c.g) * a * 255)),
                           int(std::lround(channel(c.b) * a * 255)), int(std::lround(a * 255)));
        }
    }
    return picture;
}

} // namespace tamber::ui::MenuPictures
