/*
 * Draws one button's highlight mark in white on black, and works out the rectangle that covers a
 * button together with its mark. Both methods take their measures from markUnit and dotSize in
 * design units, so a changed shape in one needs a matching change in the other.
 */
#include "render/MenuRenderer.h"

#include <QPainterPath>

#include <algorithm>

namespace tamber {

namespace {

// The mark's unit: a 150th of the design height, never below 3 design units.
double markUnit(Size design) { return std::max(design.height / 150, 3.0); }

// The dot's size: half the button's height, within 14 to 40.
double dotSize(const Rect& b) { return std::clamp(b.absHeight() / 2, 14.0, 40.0); }

} // namespace

QImage MenuRenderer::highlightMask(const DiscMenu& menu, const MenuButton& button, QSize pixels) const {
    const Rect b = menu.buttonFrame(button);
    // A button without a frame gives a null image, which markPicture skips.
    if (b.isNull()) return {};
    const Size design = project_.designSize();
    auto ctx = context(pixels, design, true);
    QPainter& painter = ctx->painter();
    painter.fillRect(QRectF(0, 0, design.width, design.height), Qt::black);

    const double m = markUnit(design);
    switch (menu.highlight.value) {
    case HighlightStyle::underline:
        // At a design height of 480, m is 3.2: the bar starts 3.2 below the button and ends 7.68
        // below, within the 3 × m that highlightRect adds.
        painter.fillRect(QRectF(b.minX(), b.maxY() + m, b.absWidth(), 1.4 * m), Qt::white);
        break;
    case HighlightStyle::outline: {
        // The pen is centred on this rectangle, so the stroke covers from 1 to 2 units outside the
        // button.
        QRectF around = qRect(b).adjusted(-1.5 * m, -1.5 * m, 1.5 * m, 1.5 * m);
        painter.setPen(QPen(Qt::white, m, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(around);
        break;
    }
    case HighlightStyle::dot: {
        // A button 60 high gives h = 30: the triangle starts 42 left of it and its tip stops 12
        // short.
        const double h = dotSize(b), x0 = b.minX() - 1.4 * h, c = b.midY();
        QPainterPath triangle;
        triangle.setFillRule(Qt::WindingFill);
        triangle.moveTo(x0, c - h / 2);
        triangle.lineTo(x0 + h, c);
        triangle.lineTo(x0, c + h / 2);
        triangle.closeSubpath();
        painter.fillPath(triangle, Qt::white);
        break;
    }
    }
    return ctx->take();
}

Rect MenuRenderer::highlightRect(const Rect& b, HighlightStyle style, Size design) {
    if (b.isNull()) return Rect::null();
    const double m = markUnit(design);
    switch (style.value) {
    case HighlightStyle::underline:
        return b.united(Rect{b.minX(), b.maxY(), b.absWidth(), 3 * m});
    case HighlightStyle::outline:
        return Rect{b.minX() - 2.5 * m, b.minY() - 2.5 * m, b.absWidth() + 5 * m, b.absHeight() + 5 * m};
    case HighlightStyle::dot: {
        const double h = dotSize(b);
        Rect square{b.minX() - 1.4 * h, b.midY() - h / 2, h, h};
        Rect both = b.united(square);
        return Rect{both.minX() - 2, both.minY() - 2, both.absWidth() + 4, both.absHeight() + 4};
    }
    }
    return b;
}

} // namespace tamber
