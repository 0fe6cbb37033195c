#pragma once
// The theme's slider over a range of reals, snapping to a step from the low end when the step is
// above 0. A 20-pixel track with a 15-pixel knob; one accessible element whose value reads "%.2f".
// It writes only values inside the range, and only when they differ from the value shown.
#include <QWidget>

class QPainter;

namespace tamber::ui {

class NavySlider : public QWidget {
    Q_OBJECT
public:
    NavySlider(double lo, double hi, double step = 0, QWidget* parent = nullptr);

    // Shows the value; emits nothing (the value comes from the caller). Any value is accepted,
    // a non-finite one included: the knob then stands at the end it is drawn at.
    void setValue(double value);
    double value() const { return value_; }
    double low() const { return lo_; }
    double high() const { return hi_; }
    double step() const { return step_; }
    bool isDragging() const { return dragging_; }
    // Where the knob is drawn, in the slider's coordinates.
    QRectF knobRect() const;

    // Moves by one step (or a twentieth of the range): +1 up, -1 down.
    void adjust(int direction);
    // Writes the value a fraction of the track asks for.
    void setFraction(double fraction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A value the user (or an assistive tool) wrote.
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paint(QPainter& p) const;
    void write(double value);

    double lo_, hi_, step_;
    double value_ = 0;
    bool dragging_ = false;
};

} // namespace tamber::ui
