/*
 * Measures and paints the wordmark with one font, so the size hint and the drawing agree.
 */
#include "ui/theme/TamberTitle.h"

#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tamber::ui {

namespace {

const QString red = QStringLiteral("TAM");
const QString white = QStringLiteral("BER");

} // namespace

TamberTitle::TamberTitle(double size, double spacing, QWidget* parent)
    : QWidget(parent), font_(themeFont(size, QFont::ExtraBold, size * spacing)) {
    setAccessibleName(QStringLiteral("Tamber"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TamberTitle::sizeHint() const {
    const QFontMetricsF m(font_);
    // Rounded up so that no fraction of a letter is cut off: an advance of 100.4 gives 101.
    return QSize(int(std::ceil(m.horizontalAdvance(red + white))), int(std::ceil(m.height())));
}

void TamberTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    const QFontMetricsF m(font_);
    const double left = (width() - m.horizontalAdvance(red + white)) / 2;
    // drawText wants the baseline: with height 40, font height 30 and ascent 24 it is 5 + 24 = 29.
    const double baseline = (height() - m.height()) / 2 + m.ascent();
    p.setPen(tamberRed);
    p.drawText(QPointF(left, baseline), red);
    p.setPen(Qt::white);
    // Starts where the first half's advance ends, letter spacing included.
    p.drawText(QPointF(left + m.horizontalAdvance(red), baseline), white);
}

} // namespace tamber::ui
