#pragma once
// What the start screen's painted buttons share: translucent white, rounded fills with an inner
// outline, and the dotted focus ring the keyboard user follows.
#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace tamber::ui::StartScreenPaint {

QColor white(double opacity);
QColor withAlpha(QColor c, double opacity);
// A rounded rectangle whose outline of `width` lies inside the widget.
void fillRounded(QPainter& p, QRectF rect, double radius, const QColor& fill, const QColor& edge, double width);
// The focus ring, drawn only while the widget has the focus.
void drawFocus(QPainter& p, const QWidget& w, double radius);

} // namespace tamber::ui::StartScreenPaint
