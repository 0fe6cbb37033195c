#include "ui/theme/NavyMenu.h"

#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Faded.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tamber::ui {

namespace {

constexpr double padding = 9, gap = 6, minimumSpace = 2, chevronSize = 10, radius = 6;

} // namespace

NavyMenu::NavyMenu(const QString& title, bool big, QWidget* parent) : QPushButton(title, parent), big_(big) {
    setFont(big ? themeFont(14, QFont::DemiBold) : themeFont(12, QFont::Medium));
    setMenu(new QMenu(this));
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(big ? 26 : 22);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize NavyMenu::sizeHint() const {
    const double w = 2 * padding + QFontMetricsF(font()).horizontalAdvance(text()) + gap + minimumSpace + chevronSize;
    return QSize(int(std::ceil(w)), height());
}

QSize NavyMenu::minimumSizeHint() const {
    return QSize(int(std::ceil(2 * padding + gap + chevronSize + QFontMetricsF(font()).horizontalAdvance(u'…'))),
                 height());
}

void NavyMenu::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    tipWhileElided(this, width() < sizeHint().width(), text());
}

void NavyMenu::paintEvent(QPaintEvent*) {
    tipWhileElided(this, width() < sizeHint().width(), text());
    paintFaded(this, isEnabled() ? 1 : disabledOpacity, [this](QPainter& p) { paint(p); });
}

void NavyMenu::paint(QPainter& p) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(shape, isDown() ? tamberBlue : tamberNavy);
    p.setPen(QPen(hasFocus() ? tamberBlue : tamberNavyEdge, 1));
    p.drawPath(shape);

    const QRectF chevron(width() - padding - chevronSize, (height() - chevronSize) / 2.0, chevronSize, chevronSize);
    p.save();
    p.setOpacity(p.opacity() * 0.8);
    paintSymbol(p, QStringLiteral("chevron.up.chevron.down"), chevron);
    p.restore();

    const double textWidth = chevron.left() - gap - padding;
    p.setPen(Qt::white);
    p.setFont(font());
    const QString shown = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textWidth);
    p.drawText(QRectF(padding, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

} // namespace tamber::ui
