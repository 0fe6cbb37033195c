/*
 * Strokes the ring only on a focused control and hands the painter back in its earlier state.
 */
#include "ui/theme/FocusMark.h"

#include <QPainter>
#include <QWidget>

namespace tamber::ui {

void paintFocusMark(QPainter& p, const QWidget& control, const QRectF& box, double radius) {
    if (!control.hasFocus()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 230), 2));
    p.setBrush(Qt::NoBrush);
    // The 2-wide pen straddles its path, so insetting by 1 keeps the stroke inside the box.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    p.restore();
}

} // namespace tamber::ui
