#pragma once
// The strip between the viewer and the timeline that the user drags to make the timeline taller
// or shorter: transparent, with a small capsule that brightens under the pointer and the up-down
// resize cursor. It reports each movement of a drag (vertical, downwards positive, since the
// drag began), the drag's end and a double click; the main window decides what they mean.
#include <QWidget>

namespace tamber::ui {

class SplitHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int handleHeight = 9;

    explicit SplitHandle(QWidget* parent = nullptr);

    bool isHovering() const { return hovering_; }

signals:
    void changed(double dy);
    void ended();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool hovering_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    double pressY_ = 0;  // in global coordinates, so the handle moving under the pointer does not count
};

} // namespace tamber::ui
