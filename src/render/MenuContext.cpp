/*
 * Sets up a cleared bitmap and a painter scaled from design units to its pixels, which stay paired
 * until take() ends the painter and moves the bitmap out.
 */
#include "render/MenuContext.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>

namespace tamber {

namespace {

QImage blank(QSize pixels, bool gray) {
    QImage image(pixels, gray ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
    if (!gray) image.setColorSpace(QColorSpace::SRgb);
    // A new QImage holds uninitialised memory, so this fill is required.
    image.fill(0);
    useDesignUnitsForFonts(image);
    return image;
}

} // namespace

void useDesignUnitsForFonts(QImage& image) {
    constexpr int dotsPerMetreAt72 = 2835;  // 72 / 0.0254, as Qt rounds it back to 72 dpi
    image.setDotsPerMeterX(dotsPerMetreAt72);
    image.setDotsPerMeterY(dotsPerMetreAt72);
}

QTransform MenuContext::designTransform(QSize pixels, QSizeF design) {
    return QTransform::fromScale(pixels.width() / design.width(), pixels.height() / design.height());
}

MenuContext::MenuContext(QSize pixels, QSizeF design, bool gray) : image_(blank(pixels, gray)), design_(design) {
    painter_.begin(&image_);
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter_.setTransform(designTransform(pixels, design));
}

// Measures the transformed x axis, so rotation does not change the result.
double MenuContext::scale() const {
    QTransform t = painter_.worldTransform();
    return std::max(0.1, std::hypot(t.m11(), t.m12()));
}

QImage MenuContext::take() {
    // The painter must end before its bitmap is moved away; nothing can be drawn through this
    // context afterwards.
    if (painter_.isActive()) painter_.end();
    return std::move(image_);
}

} // namespace tamber
