/*
 * Draws a menu button by hand and works out its size and title lines from the font. titleLines
 * decides how the title breaks, and both heightForWidth and paint go through it with textWidth, so
 * the height given to the layout matches the lines drawn. The tooltip is checked on resize and
 * again on paint, because a new title need not bring a resize.
 */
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

void NavyMenu::setWrapsTitle(bool wraps) {
    if (wraps_ == wraps) return;
    wraps_ = wraps;
    if (wraps) {
        // A fixed height pins both limits, so the maximum has to be lifted before the button can
        // grow; turning wrapping off pins them again.
        setMinimumHeight(lineHeight());
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(lineHeight());
    }
    // A layout caps a control that may not grow at its one-line hint.
    QSizePolicy policy(sizePolicy().horizontalPolicy(), wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
}

QSize NavyMenu::sizeHint() const {
    // The title plus 36 pixels, while textWidth takes off only 34: at this width the title has two
    // pixels to spare and is neither cut nor wrapped.
    const double w = 2 * padding + QFontMetricsF(font()).horizontalAdvance(text()) + gap + minimumSpace + chevronSize;
    return QSize(int(std::ceil(w)), lineHeight());
}

QSize NavyMenu::minimumSizeHint() const {
    // Down to a lone ellipsis and the chevron, whatever the title's length.
    return QSize(int(std::ceil(2 * padding + gap + chevronSize + QFontMetricsF(font()).horizontalAdvance(u'…'))),
                 lineHeight());
}

double NavyMenu::textWidth(double width) const { return width - 2 * padding - gap - chevronSize; }

int NavyMenu::heightForWidth(int width) const {
    if (!wraps_) return -1;
    // Rounded up so the second line isn't clipped: a spacing of 14.5 makes a 22-pixel button 37
    // high.
    const int extra = int(std::ceil(QFontMetricsF(font()).lineSpacing()));
    return lineHeight() + (titleLines(textWidth(width)).size() > 1 ? extra : 0);
}

QStringList NavyMenu::titleLines(double width) const {
    const QFontMetricsF metrics(font());
    const QString title = text();
    if (!wraps_ || metrics.horizontalAdvance(title) <= width) return {metrics.elidedText(title, Qt::ElideRight, width)};
    // The most whole words that fit the first line; the rest goes to the second.
    int cut = -1;
    // Tries each space in turn and keeps the last one that fits. In "Fill the whole frame", if
    // "Fill the" fits and "Fill the whole" doesn't, the cut is 8 and "whole frame" goes below. A
    // space at the very start is no break, so the first line is never empty.
    for (int at = title.indexOf(u' '); at > 0; at = title.indexOf(u' ', at + 1)) {
        if (metrics.horizontalAdvance(title.left(at)) > width) break;
        cut = at;
    }
    // Not even the first word fits, or there is no space: one cut line, and the button stays one
    // line high.
    if (cut < 0) return {metrics.elidedText(title, Qt::ElideRight, width)};
    return {title.left(cut), metrics.elidedText(title.mid(cut + 1), Qt::ElideRight, width)};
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
    // Scales the opacity the painter came with, so a fade already set still applies to the
    // chevron.
    p.setOpacity(p.opacity() * 0.8);
    paintSymbol(p, QStringLiteral("chevron.up.chevron.down"), chevron);
    p.restore();

    p.setPen(Qt::white);
    p.setFont(font());
    const QStringList lines = titleLines(textWidth(width()));
    const double spacing = QFontMetricsF(font()).lineSpacing();
    // Centres the lines as a block, one or two alike.
    double top = (height() - spacing * double(lines.size())) / 2.0;
    for (const QString& line : lines) {
        p.drawText(QRectF(padding, top, textWidth(width()), spacing), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   line);
        top += spacing;
    }
}

} // namespace tamber::ui
