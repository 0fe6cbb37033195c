/*
 * Paints the capsule and turns raw mouse events into the three signals, without resizing anything
 * itself. A left press records the starting height, moves report the distance from it once the
 * threshold is passed, and the release ends the drag. `pressed_` and `dragging_` are kept apart so
 * that a plain click emits neither `changed` nor `ended`.
 */
#include "ui/main/SplitHandle.h"

#include "ui/theme/Colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tamber::ui {

namespace {

constexpr double capsuleWidth = 44, capsuleHeight = 3;
// A drag starts once the pointer has moved this far.
constexpr double dragThreshold = 1;

} // namespace

SplitHandle::SplitHandle(QWidget* parent) : QWidget(parent) {
    setFixedHeight(handleHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeVerCursor);
    setAccessibleName(QStringLiteral("Timeline height"));
}

void SplitHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor capsule = secondaryText;
    // Scales the colour's own alpha instead of replacing it: an alpha of 0.5 becomes 0.4 under the
    // pointer and 0.2 otherwise.
    capsule.setAlphaF(capsule.alphaF() * (hovering_ ? 0.8 : 0.4));
    const QRectF shape((width() - capsuleWidth) / 2, (height() - capsuleHeight) / 2, capsuleWidth, capsuleHeight);
    QPainterPath path;
    path.addRoundedRect(shape, capsuleHeight / 2, capsuleHeight / 2);
    p.fillPath(path, capsule);
}

void SplitHandle::enterEvent(QEnterEvent*) {
    hovering_ = true;
    update();
}

void SplitHandle::leaveEvent(QEvent*) {
    hovering_ = false;
    update();
}

void SplitHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    dragging_ = false;
    pressY_ = event->globalPosition().y();
}

void SplitHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    // Measured from the press, not from the last move: a press at 100 followed by moves to 103 and
    // 107 emits 3, then 7. A receiver must add it to the height at the start of the drag, not sum
    // the values.
    const double dy = event->globalPosition().y() - pressY_;
    // The threshold only holds back the start; once dragging, a return to the starting point is
    // still reported, as 0.
    if (!dragging_ && std::abs(dy) < dragThreshold) return;
    dragging_ = true;
    emit changed(dy);
}

void SplitHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    // The flag is cleared before the signal goes out, so a slot already finds the handle at rest.
    if (!std::exchange(dragging_, false)) return;
    emit ended();
}

void SplitHandle::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Qt sends this in place of the second press, so `pressed_` stays false: moving before the
    // second release drags nothing.
    emit doubleClicked();
}

} // namespace tamber::ui
