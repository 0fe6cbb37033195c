#pragma once
// Menu words with their look: the font, alignment, colour, outline and soft shadow a text style
// asks for. Sizes are design units: fonts are set in points on 72-dpi pictures, so one point is
// one design unit. Lines wrap at word boundaries; line heights include the font's leading.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>
#include <string>

namespace tamber {

struct AttributedText {
    QString text;
    QFont font;
    double size = 0;                 // the font size, design units
    Qt::Alignment align = Qt::AlignLeft;
    QColor colour;
    std::optional<QColor> outline;   // letters filled and outlined, the outline 10 % of the size wide
    bool shadow = false;             // black at 0.75, offset size/18 right and down, blur size/12

    // The bounding size of the text laid out within maxWidth (the widest line, the lines' height).
    QSizeF measure(double maxWidth) const;
    // Draws the text laid out within the box's width from the box's top. The painter's opacity,
    // clip and transform apply.
    void draw(QPainter& painter, const QRectF& box) const;
};

// The face a stored font name resolves to (its bold variant when asked and the family has one),
// at a size in design units.
QFont menuFont(const std::string& name, double size, bool bold);

} // namespace tamber
