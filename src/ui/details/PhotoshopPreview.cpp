/*
 * Paints one held image, centred and in proportion, over black inside rounded corners, and
 * repaints when a new image is set.
 */
#include "ui/details/PhotoshopPreview.h"

#include <QPainter>
#include <QPainterPath>

namespace tamber::ui {

PhotoshopPreview::PhotoshopPreview(QWidget* parent) : QWidget(parent) {
    setFixedHeight(150);
    setAccessibleName(QStringLiteral("Preview"));
}

void PhotoshopPreview::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PhotoshopPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 4, 4);
    p.setClipPath(clip);
    p.fillRect(rect(), Qt::black);
    if (picture_.isNull()) return;
    // Scaled to fit, then centred: a 600 x 600 picture in a box 300 wide and 150 high becomes 150
    // x 150, starting at x = 75, y = 0.
    const QSizeF fitted = QSizeF(picture_.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF box((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    p.drawImage(box, picture_);
}

} // namespace tamber::ui
