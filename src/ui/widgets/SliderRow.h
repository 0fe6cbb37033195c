#pragma once
// The labelled inspector slider: the label, the theme slider over the range, and the value beside
// it, either as a text the caller formats or as a field the user types a whole number into. The
// value belongs to the caller: the row shows what it is given and hands every change to `set`.
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace tamber::ui {

class NavySlider;

class SliderRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int narrowestField = 38;

    struct Setup {
        QString label;
        double lo = 0, hi = 1;
        double step = 0;    // 0: continuous
        QString shown;      // the value's text when it cannot be typed
        int width = 40;     // of the value column
        bool typeable = false;
    };

    SliderRow(Setup setup, double value, std::function<void(double)> set, QWidget* parent = nullptr);

    // Shows the caller's value (and its text, for a row that is not typeable).
    void setValue(double value, const QString& shown = {});

    NavySlider* slider() const { return slider_; }

private:
    void commit();

    Setup setup_;
    std::function<void(double)> set_;
    double value_ = 0;
    NavySlider* slider_;
    QLineEdit* field_ = nullptr;
    QLabel* shown_ = nullptr;
};

} // namespace tamber::ui
