/*
 * Paints the backdrop in three layers, each blended over the one before.
 */
#include "ui/theme/TamberWindowShade.h"

#include "ui/theme/Colors.h"
#include "ui/theme/ThemeLogic.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace tamber::ui {

TamberWindowShade::TamberWindowShade(QWidget* parent) : QWidget(parent) {
    // Qt then doesn't clear the widget first, so paintEvent must cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TamberWindowShade::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double w = width(), h = height();
    p.fillRect(rect(), tamberWindow);

    // The shade: a circle of radius R about the bottom-right corner, squashed to 0.85 h upwards.
    const double r = std::max(0.95 * w, 1.0);
    QRadialGradient shade(QPointF(w, h), r);
    shade.setStops(tamberEase(Qt::black, 0.85));
    p.save();
    p.translate(w, h);
    // Scales about the corner: at 1000 × 600, r is 950 and the shade reaches 950 left and 510 up.
    p.scale(1, 0.85 * h / r);
    p.translate(-w, -h);
    p.fillRect(QRectF(w - r, h - r, r, r), shade);
    p.restore();

    QRadialGradient glow(QPointF(0, 0), std::max(0.9 * w, 1.0));
    glow.setStops(tamberEase(Qt::white, 0.07));
    p.fillRect(rect(), glow);
}

} // namespace tamber::ui
