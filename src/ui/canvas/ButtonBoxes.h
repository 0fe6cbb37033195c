#pragma once
// The button boxes the canvas shows over a menu: each button's frame dashed in blue, its number
// on a blue tab at the top left, the default button starred. They are drawn into a layer that is
// kept until the buttons, their elements, the scale or the size change, so that a menu of
// thousands of buttons costs its boxes once and each later paint one picture; the numbers are set
// from ready-made digits and the dashes filled, not stroked, so that even that once is short.
#include "model/Menu.h"

#include <QFont>
#include <QImage>
#include <QSizeF>

class QPainter;

namespace tamber::ui {

class ButtonBoxes {
public:
    // Paints the menu's boxes at scale s over an area of `size` points from the painter's origin.
    void paint(QPainter& p, const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font);

private:
    bool current(const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font) const;
    void draw(const DiscMenu& menu, double s, QSizeF size, qreal pixelRatio, const QFont& font);

    DiscMenu drawnFor_;  // its buttons, elements and default button are what the layer shows
    double scale_ = 0;
    QSizeF size_;
    qreal pixelRatio_ = 0;
    QFont font_;
    QImage layer_;
};

} // namespace tamber::ui
