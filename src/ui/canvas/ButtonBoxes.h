#pragma once
// The button boxes the canvas shows over a menu: each button's frame dashed in blue, its number
// on a blue tab at the top left, the default button starred. They are drawn into a layer that is
// kept until the buttons, their elements, the scale or the size change, so that a menu of
// thousands of buttons costs its boxes once and each later paint one picture; the numbers are set
// from ready-made digits and the dashes filled, not stroked, so that even that once is short.
// Drawing the layer is spread over paints, a few thousand boxes at a time, so that no turn of
// the window grows with the number of buttons.
#include "model/Menu.h"

#include <QFont>
#include <QImage>
#include <QSizeF>

#include <cstddef>
#include <unordered_map>

class QPainter;

namespace tamber::ui {

class ButtonBoxes {
public:
    // Paints the menu's boxes at scale s over an area of `size` points from the painter's origin;
    // false while some are still to be drawn on a later paint.
    bool paint(QPainter& p, const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font);

private:
    bool current(const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font) const;
    void start(const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font);
    // Draws the next few thousand boxes into the layer.
    void drawSome();

    DiscMenu drawnFor_;  // its buttons, elements and default button are what the layer shows
    double scale_ = 0;
    QSizeF size_;
    qreal pixelRatio_ = 0;
    QFont font_;
    QImage layer_;
    std::size_t next_ = 0;  // the first button whose box is not drawn yet
    std::unordered_map<UUID, const MenuElement*> byID_;  // the elements of drawnFor_
};

} // namespace tamber::ui
