#pragma once
// A preview that moves on the disc: the moving menu shows its video inside the preview's white
// outline, with the outline, the caption and whatever lies above the preview drawn over it, as
// the canvas shows them. The still picture of such a menu is drawn with the inside of each
// moving preview's outline left clear for the video laid beneath.
#include "render/MenuRenderer.h"

#include <QRectF>

namespace tamber {

// The preview's white outline: its pen width, and the rectangle the pen is centred on.
double previewOutlineWidth(const QRectF& frame);
QRectF previewOutlineRect(const QRectF& frame);

// The element as the canvas draws it (outline, caption, layer styles), then the inside of its
// outline cleared to transparent.
void drawAroundMovingPicture(const MenuRenderer& renderer, const MenuElement& element, MenuContext& ctx);

} // namespace tamber
