/*
 * Paints the start screen's buttons by hand and works out how much room they need. Each paintEvent
 * lays down a background with fillRounded, then the contents, and draws the focus ring last so
 * that nothing covers it. What it shows comes from QAbstractButton's own state plus the values
 * that setters store before calling update(). The size functions of ChoiceButton and BlueButton
 * repeat the paddings and gaps of their painting code, so both sides have to change together.
 */
#include "ui/shell/StartScreenControls.h"

#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/RadioAccessible.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tamber::ui {

namespace {

QColor white(double opacity) {
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    return c;
}

QColor withAlpha(QColor c, double opacity) {
    c.setAlphaF(float(opacity));
    return c;
}

// A rounded rectangle whose outline of `width` lies inside the widget.
void fillRounded(QPainter& p, QRectF rect, double radius, const QColor& fill, const QColor& edge, double width) {
    p.setRenderHint(QPainter::Antialiasing);
    // Qt centres a pen on its path, so the path moves in by half the outline. With width 4 on a
    // 200 by 210 card it starts at 2, 2 and measures 196 by 206; the outline then fills the outer
    // 4 pixels instead of being cut at the edge.
    const QRectF inner = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    // A pen of width 0 still draws a hairline in Qt, so having no outline takes NoPen.
    p.setPen(width > 0 ? QPen(edge, width) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(inner, radius, radius);
}

// The focus ring the keyboard user follows.
void drawFocus(QPainter& p, const QWidget& w, double radius) {
    if (!w.hasFocus()) return;
    p.setPen(QPen(white(0.9), 1.5, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(w.rect()).adjusted(2, 2, -2, -2), radius, radius);
}

} // namespace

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
    // The pressed veil lies over the fill but under the symbol and text, which keep their full
    // brightness.
    if (isDown()) fillRounded(p, rect(), 12, white(0.08), Qt::transparent, 0);

    const double width = this->width() - 28;
    double y = 14;
    paintSymbol(p, symbol_, QRectF((this->width() - 40) / 2.0, y, 40, 40));
    y += 40 + 10;
    // Draws one block of text and moves y past the height it really took plus a gap of 10, so the
    // calls must run from top to bottom. The 200 is only layout room for wrapping; the next block
    // does not start below it.
    auto line = [&](const QString& text, const QFont& font, const QColor& color, bool wrap) {
        p.setFont(font);
        p.setPen(color);
        QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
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

ChoiceButton::ChoiceButton(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    showAsRadio(this);
}

// The dot is looked for first. A separator at position 0 does not count, since it would leave an
// empty first line, and a label with neither separator stays on one line.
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
    // Only the widest line matters. If it measures 70.2, the result is 71 + 12 + 2 = 85.
    for (const QString& line : lines(label)) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The padding on both sides and a pixel for the outline on each.
    return int(std::ceil(widest)) + 2 * padding + 2;
}

QSize ChoiceButton::sizeHint() const { return {widthFor(text()), height}; }

QStringList ChoiceButton::shownLines() const {
    const QFontMetrics metrics(themeFont(12, QFont::DemiBold));
    QStringList shown;
    // Takes off the same 14 pixels that widthFor adds; change them together or labels get
    // shortened at their natural width.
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
    // The symbol is painted textPixels + 1 wide with a gap of 6 after it, hence the 7. With the
    // create look that is 22, plus 44 of padding, so the button is 66 pixels wider than its text.
    const int symbol = symbol_.isEmpty() ? 0 : look_.textPixels + 7;
    return {metrics.horizontalAdvance(text()) + symbol + 2 * look_.padding, look_.height};
}

void BlueButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Pressing dims only the fill, from 0.75 to 0.6 for example; outline, symbol and text stay at
    // full strength.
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
    p.drawText(QRectF(x, 0, width() - x - look_.padding + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    drawFocus(p, *this, look_.radius - 1);
}

RecentRow::RecentRow(const QString& name, const QString& folder, QWidget* parent)
    : QAbstractButton(parent), folder_(folder) {
    setText(name);
    setAccessibleName(name);
    setAccessibleDescription(folder);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the row when the mouse enters or leaves, which the shade chosen by
    // underMouse() depends on.
    setAttribute(Qt::WA_Hover);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RecentRow::setSummary(const QString& summary) {
    summary_ = summary;
    setToolTip(summary);
    update();
}

// The name is placed from the left, the summary from the right, and the folder gets what remains
// between them. In a row 1060 wide with a name of 100 and a summary of 200, the folder starts at
// 148, the summary at 848, and room is 848 - 10 - 148 = 690.
void RecentRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double shade = underMouse() ? 0.22 : 0.17;
    fillRounded(p, rect(), 6, QColor::fromRgbF(float(shade), float(shade), float(shade)), Qt::transparent, 0);
    double x = 12;
    paintSymbol(p, QStringLiteral("opticaldisc"), QRectF(x, 6, 16, 16), tamberBlue);
    x += 16 + 10;

    const QFont nameFont = themeFont(13, QFont::DemiBold);
    p.setFont(nameFont);
    p.setPen(Qt::white);
    const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(text());
    p.drawText(QRectF(x, 0, nameWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += nameWidth + 10;

    const QFont summaryFont = themeFont(11, QFont::Medium);
    const int summaryWidth = summary_.isEmpty() ? 0 : QFontMetrics(summaryFont).horizontalAdvance(summary_);
    const double summaryLeft = width() - 12 - summaryWidth;
    if (!summary_.isEmpty()) {
        p.setFont(summaryFont);
        p.setPen(white(0.75));
        p.drawText(QRectF(summaryLeft, 0, summaryWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, summary_);
    }

    const QFont folderFont = themeFont(11);
    p.setFont(folderFont);
    p.setPen(white(0.55));
    const int room = int(summaryLeft - 10 - x);
    // A long name or summary can leave no room or a negative one, and then the folder is not
    // drawn. Shortening in the middle keeps the start and the end of the path readable.
    if (room > 0)
        p.drawText(QRectF(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(folderFont).elidedText(folder_, Qt::ElideMiddle, room));
    drawFocus(p, *this, 5);
}

} // namespace tamber::ui
