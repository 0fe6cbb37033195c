/*
 * Shows a value on a track and turns mouse and key input into new values. Mouse positions become
 * fractions of the track and keys become steps; both end in write, the one place that announces a
 * change to assistive tools and to listeners. setValue bypasses it, so a caller can show a value
 * without hearing it back.
 */
#include "ui/theme/NavySlider.h"

#include "ui/theme/Colors.h"
#include "ui/theme/Faded.h"
#include "ui/theme/ThemeLogic.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tamber::ui {

void installSliderAccessibility();  // NavySliderAccessible.cpp

namespace {

constexpr double trackHeight = 6;

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

// A range given backwards collapses to its low end: 5 to 2 becomes 5 to 5.
NavySlider::NavySlider(double lo, double hi, double step, QWidget* parent)
    : QWidget(parent), lo_(lo), hi_(std::max(lo, hi)), step_(step), value_(lo) {
    installSliderAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(int(slider::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize NavySlider::sizeHint() const { return QSize(120, int(slider::height)); }
QSize NavySlider::minimumSizeHint() const { return QSize(int(slider::knob), int(slider::height)); }

void NavySlider::setValue(double value) {
    // Kept as given, neither snapped nor held to the range, so value() can lie outside it until
    // the next write.
    value_ = value;
    update();
}

QRectF NavySlider::knobRect() const {
    const double offset = slider::knobOffset(width(), value_, lo_, hi_);
    return QRectF(offset, (height() - slider::knob) / 2, slider::knob, slider::knob);
}

void NavySlider::write(double value) {
    // Keeps a drag within one step from emitting the same value again. A NaN equals nothing, so
    // the first write after one goes through.
    if (value == value_) return;
    // Stored before anyone is told, so a listener that reads value() gets the new one.
    value_ = value;
    update();
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
    emit valueChanged(value);
}

void NavySlider::setFraction(double fraction) { write(slider::valueAt(fraction, lo_, hi_, step_)); }

void NavySlider::adjust(int direction) { write(slider::adjusted(value_, lo_, hi_, step_, direction)); }

void NavySlider::paintEvent(QPaintEvent*) {
    paintFaded(this, isEnabled() ? 1 : disabledOpacity, [this](QPainter& p) { paint(p); });
}

void NavySlider::paint(QPainter& p) const {
    const double middle = height() / 2.0;
    const QRectF knob = knobRect();
    const double half = slider::knob / 2;

    // Half a knob in from each end: with a 15-pixel knob, a slider 120 wide has its track from 7.5
    // to 112.5.
    const QRectF track(half, middle - trackHeight / 2, width() - 2 * half, trackHeight);
    p.fillPath(capsule(track), tamberNavy);
    p.setPen(QPen(tamberNavyEdge, 1));
    p.drawPath(capsule(track.adjusted(0.5, 0.5, -0.5, -0.5)));

    // Ends 9 pixels past the knob's left edge, beyond its centre, so the knob drawn later covers
    // the rounded end.
    p.fillPath(capsule(QRectF(6, middle - trackHeight / 2, knob.left() + 3, trackHeight)), tamberBlue);

    // A soft shadow one pixel below the knob.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(knob.translated(0, 1).adjusted(-1, -1, 1, 1));
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(knob.translated(0, 1));
    p.setBrush(tamberNavy);
    p.setPen(QPen(dragging_ ? Qt::white : tamberBlue, 2));
    p.drawEllipse(knob.adjusted(1, 1, -1, -1));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawEllipse(knob.adjusted(3.5, 3.5, -3.5, -3.5));
    }
}

void NavySlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Set before the value is written, so listeners already find isDragging() true.
    dragging_ = true;
    setFraction(slider::fractionAt(event->position().x(), width()));
    // A press that leaves the value as it was triggers no repaint in write, yet the knob's rim
    // must turn white.
    update();
}

void NavySlider::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    setFraction(slider::fractionAt(event->position().x(), width()));
}

void NavySlider::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of another button doesn't end a drag.
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    update();
}

void NavySlider::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return adjust(+1);
    case Qt::Key_Down:
    case Qt::Key_Left:
        return adjust(-1);
    default:
        return QWidget::keyPressEvent(event);
    }
}

} // namespace tamber::ui
