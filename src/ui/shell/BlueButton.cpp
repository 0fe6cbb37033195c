/*
 * Paints a button of fixed height whose width follows its text. One Look supplies the measures for
 * both sizeHint() and paintEvent(), so the two must count the symbol and padding alike. Opacity
 * affects the fill alone, so changing it repaints without a new layout.
 */
#include "ui/shell/BlueButton.h"

#include "ui/shell/StartScreenPaint.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QPainter>

namespace tamber::ui {

using namespace StartScreenPaint;

BlueButton::BlueButton(const QString& text, const QString& symbol, Look look, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), look_(look) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(look.height);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BlueButton::setFillOpacity(double opacity) {
    fillOpacity_ = opacity;
    update();
}

QSize BlueButton::sizeHint() const {
    const QFontMetrics metrics(themeFont(look_.textPixels, QFont::Bold));
    // The symbol's side of textPixels + 1 and the gap of 6 that paintEvent() uses: 16 + 6 = 22 for
    // `create`, beside 44 of padding.
    const int symbol = symbol_.isEmpty() ? 0 : look_.textPixels + 7;
    return {metrics.horizontalAdvance(text()) + symbol + 2 * look_.padding, look_.height};
}

void BlueButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A pressed button fades its fill by a fifth: 0.5 becomes 0.4.
    fillRounded(p, rect(), look_.radius, withAlpha(tamberBlue, isDown() ? fillOpacity_ * 0.8 : fillOpacity_),
                tamberNavy, look_.outline);
    const QFont font = themeFont(look_.textPixels, QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    double x = look_.padding;
    if (!symbol_.isEmpty()) {
        const double size = look_.textPixels + 1;
        paintSymbol(p, symbol_, QRectF(x, (height() - size) / 2, size, size));
        x += size + 6;
    }
    // At the hinted width the text gets its measured width plus one pixel.
    p.drawText(QRectF(x, 0, width() - x - look_.padding + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    drawFocus(p, *this, look_.radius - 1);
}

} // namespace tamber::ui
