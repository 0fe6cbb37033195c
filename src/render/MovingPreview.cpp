/*
 * Draws a preview element through the menu renderer, then erases what lies within its outline to
 * leave a transparent hole.
 */
#include "render/MovingPreview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tamber {

double previewOutlineWidth(const QRectF& frame) { return std::max(frame.width() / 120, 2.0); }

QRectF previewOutlineRect(const QRectF& frame) { return frame.adjusted(1, 1, -1, -1); }

void drawAroundMovingPicture(const MenuRenderer& renderer, const MenuElement& element, MenuContext& ctx) {
    renderer.draw(element, ctx);
    const QRectF frame = qRect(element.frame);
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height()))
        return;
    // Half the pen falls inside its centre line: a frame 480 wide has a pen of 4, so clearing
    // starts 1 + 2 = 3 units in.
    const double inset = previewOutlineWidth(frame) / 2;
    const QRectF inside = previewOutlineRect(frame).adjusted(inset, inset, -inset, -inset);
    if (inside.isEmpty()) return;
    QPainter& painter = ctx.painter();
    painter.save();
    // Transparent paint in the default mode would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(inside, Qt::transparent);
    painter.restore();
}

} // namespace tamber
