#pragma once
// The theme's pull-down menu button: the title (cut with an ellipsis when too long) and an
// up-down chevron on navy; 26 pixels high when big, 22 otherwise. A click opens `menu()`.
// One that wraps its title breaks a title too long for its width onto a second line (and grows
// by a line) before it cuts anything.
#include <QPushButton>

class QMenu;
class QPainter;

namespace tamber::ui {

class NavyMenu : public QPushButton {
    Q_OBJECT
public:
    NavyMenu(const QString& title, bool big = false, QWidget* parent = nullptr);

    bool isBig() const { return big_; }
    void setWrapsTitle(bool wraps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wraps_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paint(QPainter& p) const;
    int lineHeight() const { return big_ ? 26 : 22; }
    // The title's lines in `width`: one, or two when it wraps and needs them (the second cut
    // with an ellipsis if even two are not enough).
    QStringList titleLines(double width) const;
    double textWidth(double width) const;

    bool big_;
    bool wraps_ = false;
};

} // namespace tamber::ui
