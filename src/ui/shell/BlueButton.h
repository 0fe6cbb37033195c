#pragma once
// The start screen's filled buttons (Create, Load Last Project), painted with an optional symbol;
// a QAbstractButton, so it takes the focus, answers Space and tells its name to screen readers.
#include <QAbstractButton>

namespace tamber::ui {

// Filled with the theme's blue and outlined in navy: Create (36 high) and Load Last Project (30).
class BlueButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        int height, padding, radius, outline, textPixels;
    };
    static constexpr Look create{36, 22, 8, 3, 15};
    static constexpr Look loadLast{30, 14, 7, 2, 13};

    BlueButton(const QString& text, const QString& symbol, Look look, QWidget* parent = nullptr);
    void setFillOpacity(double opacity);
    double fillOpacity() const { return fillOpacity_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    Look look_;
    double fillOpacity_ = 1;
};

} // namespace tamber::ui
