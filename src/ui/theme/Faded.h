#pragma once
// Disabled controls are drawn at a lower opacity as a whole: their layers are composed first and
// then faded together, so a part drawn over another does not show through it.
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace tamber::ui {

template <typename Paint>
void paintFaded(QWidget* widget, double opacity, Paint paint) {
    if (opacity >= 1) {
        QPainter p(widget);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
        return;
    }
    const qreal ratio = widget->devicePixelRatioF();
    QImage layer(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    QPainter p(widget);
    p.setOpacity(opacity);
    p.drawImage(QPointF(0, 0), layer);
}

} // namespace tamber::ui
