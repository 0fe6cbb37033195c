#pragma once
// An optional level change in decibels: the label, the level ("+0.0 dB" while none is set),
// Reset, and a slider from -24 to +12 dB that moves in half decibels; a level that rounds to
// nothing is handed on as none (the level is left unchanged).
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tamber::ui {

class NavySlider;

class VolumeSlider : public QWidget {
    Q_OBJECT
public:
    using Set = std::function<void(std::optional<double>)>;

    VolumeSlider(const QString& label, std::optional<double> level, Set set, QWidget* parent = nullptr);

    void setLevel(std::optional<double> level);

    NavySlider* slider() const { return slider_; }

private:
    Set set_;
    QLabel* level_;
    QPushButton* reset_;
    NavySlider* slider_;
};

} // namespace tamber::ui
