#include "ui/shell/ChoiceButton.h"

#include "ui/shell/StartScreenPaint.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/RadioAccessible.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tamber::ui {

using namespace StartScreenPaint;

ChoiceButton::ChoiceButton(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    showAsRadio(this);
}

QStringList ChoiceButton::lines(const QString& label) {
    // "1080p23.976 · Film" reads as the picture over its standard; "Film 23.976 (Blu-ray)" as the
    // rate over the note in brackets. Five choices side by side then fit without losing a letter.
    const QString dot = QStringLiteral(" · ");
    if (const qsizetype at = label.indexOf(dot); at > 0) return {label.left(at), label.mid(at + dot.size())};
    if (const qsizetype at = label.indexOf(QStringLiteral(" (")); at > 0) return {label.left(at), label.mid(at + 1)};
    return {label};
}

int ChoiceButton::widthFor(const QString& label) {
    const QFontMetricsF metrics(themeFont(12, QFont::DemiBold));
    double widest = 0;
    for (const QString& line : lines(label)) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The padding on both sides and a pixel for the outline on each.
    return int(std::ceil(widest)) + 2 * padding + 2;
}

QSize ChoiceButton::sizeHint() const { return {widthFor(text()), height}; }

QStringList ChoiceButton::shownLines() const {
    const QFontMetrics metrics(themeFont(12, QFont::DemiBold));
    QStringList shown;
    for (const QString& line : lines(text())) shown << metrics.elidedText(line, Qt::ElideRight, width() - 2 * padding - 2);
    return shown;
}

void ChoiceButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isChecked()) fillRounded(p, rect(), 6, tamberBlue, white(0.85), 1);
    else fillRounded(p, rect(), 6, tamberNavy, tamberNavyEdge, 1);
    if (isDown()) fillRounded(p, rect(), 6, white(0.1), Qt::transparent, 0);
    p.setFont(themeFont(12, QFont::DemiBold));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, shownLines().join(QLatin1Char('\n')));
    drawFocus(p, *this, 5);
}

} // namespace tamber::ui
