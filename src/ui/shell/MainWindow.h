#pragma once
// The main window, "Tamber" with the edited mark: the start screen while no project is open and
// the editor otherwise, each at its own size (WindowFit). Its object name begins with "main",
// which is how code that needs the main window finds it.
#include <QMainWindow>

#include <functional>

namespace tamber {
class AppModel;
class BuildController;
class Prompter;
}

namespace tamber::ui {

class MainView;
class StartScreen;
class Ticker;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 1500, defaultHeight = 940;

    // What the editor needs besides the document: the build controller its Build sheet drives,
    // and the way to bring up the preview window.
    struct Editor {
        BuildController& builder;
        std::function<void()> openPreview;
    };

    // The ticker drives the start screen's countdown (none: a one-second timer).
    MainWindow(AppModel& model, Prompter& prompter, Editor editor, Ticker* ticker = nullptr, QWidget* parent = nullptr);

    // The start screen while it is shown, else none.
    StartScreen* startScreen() const;
    // The editor while a project is open, else none.
    MainView* mainView() const;

private:
    void showContent();
    void showStartScreen();
    void showEditor();

    AppModel& model_;
    Prompter& prompter_;
    Editor editor_;
    Ticker* ticker_;
};

} // namespace tamber::ui
