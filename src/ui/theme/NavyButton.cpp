/*
 * Draws a one-line push button by hand and tells layouts how wide it wants to be and how far it
 * may shrink. The setters store a state and ask for a repaint; paintEvent then brings the tooltip
 * up to date and calls paint, which layers fill, edge, focus ring, symbol and title. The two size
 * hints and paint share the same padding and gap, so a change to one has to be made in the others.
 */
#include "ui/theme/NavyButton.h"

#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Faded.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tamber::ui {

namespace {

constexpr double padding = 11, gap = 5, symbolSize = 12, radius = 6;

} // namespace

NavyButton::NavyButton(const QString& title, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(title);
    setFont(themeFont(12, QFont::DemiBold));
    setFocusPolicy(Qt::TabFocus);  // a click leaves the focus ring to keyboard use
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(fixedHeight);
    // As wide as its title, but in a column narrower than that it shortens the title rather than
    // reach past the column's edge.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void NavyButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    // Gaining or losing a symbol changes the hints by up to 17 pixels (12 for the symbol, 5 for
    // the gap), so the layout has to measure again.
    updateGeometry();
    update();
}

void NavyButton::setOn(bool on) {
    on_ = on;
    update();
}

void NavyButton::setProminent(bool prominent) {
    prominent_ = prominent;
    update();
}

QSize NavyButton::minimumSizeHint() const {
    const QString few = text().left(3) + QStringLiteral("…");
    // Room for three letters and an ellipsis: "Export" may shrink to "Exp…". A title of up to four
    // characters is measured whole, since cutting it would save next to nothing.
    double w = 2 * padding + QFontMetricsF(font()).horizontalAdvance(text().size() > 4 ? few : text());
    if (!symbol_.isEmpty()) w += symbolSize + (text().isEmpty() ? 0 : gap);
    return QSize(int(std::ceil(w)), fixedHeight);
}

QSize NavyButton::sizeHint() const {
    double w = 2 * padding + QFontMetricsF(font()).horizontalAdvance(text());
    if (!symbol_.isEmpty()) w += symbolSize + (text().isEmpty() ? 0 : gap);
    return QSize(int(std::ceil(w)), fixedHeight);
}

void NavyButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    showFullTitleWhenShort();
}

void NavyButton::showFullTitleWhenShort() { tipWhileElided(this, width() < sizeHint().width(), text()); }

void NavyButton::paintEvent(QPaintEvent*) {
    showFullTitleWhenShort();  // the title may have changed since the last resize
    // Disabled controls are drawn at the theme's disabled opacity, this one too.
    paintFaded(this, isEnabled() ? 1 : disabledOpacity, [this](QPainter& p) { paint(p); });
}

void NavyButton::paint(QPainter& p) const {
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel edge on whole pixels and keeps it inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Prominent wins over lit: a button that is both stays red.
    const QColor fill = prominent_ ? tamberRed : on_ ? tamberBlue : tamberNavy;
    p.fillPath(shape, fill);
    p.setPen(QPen(prominent_ ? tamberRed : tamberNavyEdge, 1));
    p.drawPath(shape);
    if (hasFocus()) {
        p.setPen(QPen(tamberBlue, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    double x = padding;
    if (!symbol_.isEmpty()) {
        paintSymbol(p, symbol_, QRectF(x, (fixedHeight - symbolSize) / 2.0, symbolSize, symbolSize));
        x += symbolSize + gap;
    }
    p.setPen(Qt::white);
    p.setFont(font());
    // One pixel more than the padding leaves, so rounding can't cut a title at its full hint
    // width. A button 100 wide with a symbol has x at 28 and so 62 pixels of room.
    const double room = width() - x - padding + 1;
    const QString shown = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, room);
    p.drawText(QRectF(x, 0, room, fixedHeight), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

} // namespace tamber::ui
