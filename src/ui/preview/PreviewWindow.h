#pragma once
// The "Preview Disc" window: at most one, opened from the Disc menu and shown again on every later
// request. The disc preview plays inside it.
#include <QWidget>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 1100, defaultHeight = 760;

    explicit PreviewWindow(AppModel& model, QWidget* parent = nullptr);
    // How many preview requests it has been asked to start afresh for.
    int restarts() const { return restarts_; }

private:
    AppModel& model_;
    int restarts_ = 0;
};

} // namespace tamber::ui
