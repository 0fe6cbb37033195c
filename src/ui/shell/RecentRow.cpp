/*
 * Paints one row: disc symbol, name and folder from the left, the summary against the right edge.
 * Name and summary take the width they need, and the folder gets what remains between them. The
 * summary may come later than the row, and setSummary then repaints it.
 */
#include "ui/shell/RecentRow.h"

#include "ui/shell/StartScreenPaint.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QPainter>

namespace tamber::ui {

using namespace StartScreenPaint;

RecentRow::RecentRow(const QString& name, const QString& folder, QWidget* parent)
    : QAbstractButton(parent), folder_(folder) {
    setText(name);
    setAccessibleName(name);
    setAccessibleDescription(folder);
    setCursor(Qt::PointingHandCursor);
    // Repaints the row when the pointer enters or leaves, which the shade chosen by underMouse
    // depends on.
    setAttribute(Qt::WA_Hover);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RecentRow::setSummary(const QString& summary) {
    summary_ = summary;
    setToolTip(summary);
    update();
}

void RecentRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double shade = underMouse() ? 0.22 : 0.17;
    fillRounded(p, rect(), 6, QColor::fromRgbF(float(shade), float(shade), float(shade)), Qt::transparent, 0);
    // The running left edge: 12 for the symbol, then 12 + 16 + 10 = 38 for the name.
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
    // At width 1060 with a summary 100 wide, summaryLeft is 948; a name 80 wide puts x at 128,
    // leaving 810. A long name can leave nothing, and the folder is then not drawn.
    const int room = int(summaryLeft - 10 - x);
    if (room > 0)
        p.drawText(QRectF(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(folderFont).elidedText(folder_, Qt::ElideMiddle, room));
    drawFocus(p, *this, 5);
}

} // namespace tamber::ui
