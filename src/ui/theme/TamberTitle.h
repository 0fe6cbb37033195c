#pragma once
// The product wordmark: "TAM" in the theme's red and "BER" in white, heavy, with letter spacing
// of size × spacing pixels.
#include <QWidget>

namespace tamber::ui {

class TamberTitle : public QWidget {
    Q_OBJECT
public:
    explicit TamberTitle(double size, double spacing, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
};

} // namespace tamber::ui
