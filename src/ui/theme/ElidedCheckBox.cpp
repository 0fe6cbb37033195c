/*
 * Shortens the label only while painting, so text() and the size hints keep measuring the full
 * string.
 */
#include "ui/theme/ElidedCheckBox.h"

#include "ui/theme/ElidedLabel.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tamber::ui {

ElidedCheckBox::ElidedCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

QSize ElidedCheckBox::minimumSizeHint() const {
    const QSize whole = QCheckBox::sizeHint();
    // With a whole width of 120, a label of 100 and three letters plus "…" at 30, the minimum is
    // 120 - 100 + 30 = 50. A label already narrower than that keeps its full width.
    const int few = fontMetrics().horizontalAdvance(text().left(3) + QStringLiteral("…"));
    const int text = fontMetrics().horizontalAdvance(this->text());
    return {std::max(0, whole.width() - text + std::min(text, few)), whole.height()};
}

void ElidedCheckBox::paintEvent(QPaintEvent* event) {
    tipWhileElided(this, elided(), text());  // the text may have changed since the last resize
    if (!elided()) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style gives the label's own rectangle, without the indicator, so the text is cut to what
    // is really left.
    const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    option.text = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    p.drawControl(QStyle::CE_CheckBox, option);
}

void ElidedCheckBox::resizeEvent(QResizeEvent* event) {
    QCheckBox::resizeEvent(event);
    tipWhileElided(this, elided(), text());
}

} // namespace tamber::ui
