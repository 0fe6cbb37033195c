/*
 * Paints a checkable card from top to bottom: background, symbol, title, size line, description
 * and focus mark. The card's size is fixed in the constructor, so a new size line needs only a
 * repaint. Each paint works out the vertical positions afresh from the heights of the texts above.
 */
#include "ui/shell/DiscCard.h"

#include "ui/shell/StartScreenPaint.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/RadioAccessible.h"

#include <QPainter>
#include <QTextOption>

namespace tamber::ui {

using namespace StartScreenPaint;

DiscCard::DiscCard(const QString& title, const QString& symbol, const QString& description, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), description_(description) {
    setText(title);
    setCheckable(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setAccessibleDescription(description);
    showAsRadio(this);
}

void DiscCard::setSizeLine(const QString& line) {
    sizeLine_ = line;
    update();
}

void DiscCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isChecked()) fillRounded(p, rect(), 12, withAlpha(tamberBlue, 0.9), Qt::white, 4);
    else fillRounded(p, rect(), 12, QColor::fromRgbF(0.16f, 0.16f, 0.16f), tamberEdge, 1);
    // The pressed tint lies over either background but under the symbol and text, which keep their
    // full brightness.
    if (isDown()) fillRounded(p, rect(), 12, white(0.08), Qt::transparent, 0);

    // A margin of 14 on each side leaves 172 of the 200 pixels for text.
    const double width = this->width() - 28;
    double y = 14;
    paintSymbol(p, symbol_, QRectF((this->width() - 40) / 2.0, y, 40, 40));
    y += 40 + 10;
    // Draws at y and then moves y down by the height used plus 10, so the order of the calls is
    // the order on the card. The title starts at 14 + 40 + 10 = 64.
    auto line = [&](const QString& text, const QFont& font, const QColor& color, bool wrap) {
        p.setFont(font);
        p.setPen(color);
        QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        // The 200 is just room to wrap in; y advances by the measured height.
        const QRectF box(14, y, width, wrap ? 200 : QFontMetricsF(font).height());
        const QRectF used = p.boundingRect(box, text, option);
        p.drawText(box, text, option);
        y += used.height() + 10;
    };
    line(text(), themeFont(20, QFont::Black), Qt::white, false);
    line(sizeLine_, themeFont(12, QFont::Bold), white(0.9), false);
    line(description_, themeFont(11), white(0.82), true);
    drawFocus(p, *this, 10);
}

} // namespace tamber::ui
