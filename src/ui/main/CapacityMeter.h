#pragma once
// How much of the chosen disc the planned build fills: the disc size and the estimate with the
// video rate over a bar, green, orange past 90 % and red past the disc's capacity. It draws the
// last plan the editor made (off the main thread), so drawing it never waits on the media files.
// Assistive tools read it as a progress bar whose value text is its label line.
#include "ui/main/ToolbarLogic.h"

#include <QWidget>

#include <optional>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class CapacityMeter : public QWidget {
    Q_OBJECT
public:
    static constexpr int meterWidth = 230, barHeight = 7;

    explicit CapacityMeter(AppModel& model, QWidget* parent = nullptr);

    // Shows a reading of the plan on the project's disc.
    void display(const ToolbarLogic::Meter& reading);
    // What it shows now; none while there is no project or no plan yet.
    const std::optional<ToolbarLogic::Meter>& shown() const { return shown_; }
    // The label line as assistive tools read it.
    QString labelLine() const;
    // The bar's track in the meter's coordinates.
    QRectF trackRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    std::optional<ToolbarLogic::Meter> shown_;
};

} // namespace tamber::ui
