#include "ui/theme/ElidedLabel.h"

#include <QEvent>
#include <QVariant>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace tamber::ui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    mode_ = mode;
    update();
}

bool ElidedLabel::isElided() const {
    // A wrapping text grows downwards instead.
    return !wordWrap() && fontMetrics().horizontalAdvance(text()) > contentsRect().width() + 1;
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    if (wordWrap()) return whole;
    const int few = fontMetrics().horizontalAdvance(text().left(3) + QStringLiteral("…"));
    return {std::min(whole.width(), few + contentsMargins().left() + contentsMargins().right()), whole.height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    // setText() is not virtual: a new text shows here first.
    updateTip();
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QRect box = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), mode_, box.width());
    style()->drawItemText(&p, box, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown,
                          foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateTip();
}

bool ElidedLabel::event(QEvent* event) {
    const bool done = QLabel::event(event);
    // A text set while the label was out of sight (setText() is not virtual) is measured when it
    // shows again, also where no paint reaches it, below the fold of a scrolling column.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::Show) updateTip();
    return done;
}

void ElidedLabel::updateTip() { tipWhileElided(this, isElided(), text()); }

void tipWhileElided(QWidget* control, bool elided, const QString& fullText) {
    // The tooltip the control's owner set is kept aside while the full text stands in front of it.
    const QString given = control->property("elidedTip").toString();
    const bool ours = !given.isEmpty() && control->toolTip() == given;
    if (!elided) {
        if (ours) control->setToolTip(control->property("ownTip").toString());
        control->setProperty("elidedTip", QVariant());
        return;
    }
    const QString own = ours ? control->property("ownTip").toString() : control->toolTip();
    const QString tip = own.isEmpty() || own == fullText ? fullText : fullText + QLatin1Char('\n') + own;
    control->setProperty("ownTip", own);
    control->setProperty("elidedTip", tip);
    if (control->toolTip() != tip) control->setToolTip(tip);
}

} // namespace tamber::ui
