#pragma once
// SAVE PROJECT at the top of the left column: a navy bar with the save symbol that saves the
// project now. Disabled while no project is open.
#include <QAbstractButton>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class SaveProjectButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int barHeight = 24;

    explicit SaveProjectButton(AppModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppModel& model_;
};

} // namespace tamber::ui
