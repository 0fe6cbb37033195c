#pragma once
// A titled panel: a black header (34 pixels, more when its accessory breaks onto further lines)
// with the title in capitals and an optional accessory at its right, over the content, on the
// panel grey inside a rounded outline.
#include <QWidget>

class QLabel;

namespace tamber::ui {

class Pane : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 34;

    Pane(const QString& title, QWidget* content, QWidget* accessory = nullptr, QWidget* parent = nullptr);

    QWidget* header() const { return header_; }
    void setTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* header_;
    QLabel* title_;
    QWidget* content_;
    QWidget* outline_;
};

} // namespace tamber::ui
