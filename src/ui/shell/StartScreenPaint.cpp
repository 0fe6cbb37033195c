/*
 * Painting helpers that change the caller's painter and do not put its pen, brush and hints back,
 * so a caller sets its own before drawing more.
 */
#include "ui/shell/StartScreenPaint.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace tamber::ui::StartScreenPaint {

QColor white(double opacity) {
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    return c;
}

QColor withAlpha(QColor c, double opacity) {
    c.setAlphaF(float(opacity));
    return c;
}

void fillRounded(QPainter& p, QRectF rect, double radius, const QColor& fill, const QColor& edge, double width) {
    p.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so half the width comes off each side: a 2-pixel outline on a
    // 100-pixel rectangle follows one 98 wide.
    const QRectF inner = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    p.setPen(width > 0 ? QPen(edge, width) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(inner, radius, radius);
}

void drawFocus(QPainter& p, const QWidget& w, double radius) {
    if (!w.hasFocus()) return;
    p.setPen(QPen(white(0.9), 1.5, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(w.rect()).adjusted(2, 2, -2, -2), radius, radius);
}

} // namespace tamber::ui::StartScreenPaint
