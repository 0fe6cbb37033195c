#pragma once
// The theme's focus mark on controls that paint themselves: a white ring just inside their
// rectangle, apart from the blue that marks what is chosen, drawn only while the control has the
// keyboard focus.
#include <QRectF>

class QPainter;
class QWidget;

namespace tamber::ui {

void paintFocusMark(QPainter& p, const QWidget& control, const QRectF& box, double radius = 4);

} // namespace tamber::ui
