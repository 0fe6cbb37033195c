#pragma once
// The theme's pull-down menu button: the title (cut with an ellipsis when too long) and an
// up-down chevron on navy; 26 pixels high when big, 22 otherwise. A click opens `menu()`.
#include <QPushButton>

class QMenu;
class QPainter;

namespace tamber::ui {

class NavyMenu : public QPushButton {
    Q_OBJECT
public:
    NavyMenu(const QString& title, bool big = false, QWidget* parent = nullptr);

    bool isBig() const { return big_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paint(QPainter& p) const;

    bool big_;
};

} // namespace tamber::ui
