#pragma once
// The main window: "Tamber", 1500 × 940, the window shade with the wordmark in its middle until
// the start screen takes its place. Its object name begins with "main", which is how code that
// needs the main window finds it.
#include <QMainWindow>

namespace tamber::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 1500, defaultHeight = 940;

    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace tamber::ui
