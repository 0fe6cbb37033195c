#pragma once
// The windowed application: one running copy per user, the editor and build controllers, the
// window state beside the editor, the main window with its menu bar, the one preview window, the
// real Prompter, and the one quit guard that Quit, closing the last window and logging out all pass.
#include "ui/shell/QuitGuardLogic.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QSessionManager;

namespace tamber {
class AppModel;
class BuildController;
class Prompter;
class SingleInstance;
class WindowState;
}

namespace tamber::ui {

class MainWindow;
class MenuBar;
class PreviewWindow;
class Ticker;
class WidgetPrompter;

class Application : public QObject {
    Q_OBJECT

public:
    struct Setup {
        QString socketPath;                  // empty: the user's own in the runtime folder
        Ticker* ticker = nullptr;            // the start screen's clock; none: seconds
        BuildController* builder = nullptr;  // none: the real one
        Prompter* prompter = nullptr;        // none: the windows' own (tests script one)
    };

    explicit Application(QApplication& app);
    Application(QApplication& app, Setup setup);
    ~Application() override;

    // Hands the files to a copy already running; true when it took them and this copy should end.
    // The arguments are the bytes the command line gave, so any name the file system holds opens.
    bool handOver(const std::vector<std::string>& arguments);
    // Listens for later launches, then shows the main window and opens the first project file.
    void start(const std::vector<std::string>& arguments);

    // Opens a project from outside the start screen; a failure is told in an alert.
    void openProject(const std::filesystem::path& file);
    // Quits when the quit guard lets it.
    void quit();
    // The one preview window, made on first use.
    void openPreview();

    AppModel& model() { return *model_; }
    // What the windows show apart from the document; the editor writes it too.
    WindowState& window() { return *window_; }
    BuildController& builder() { return *builder_; }
    Prompter& prompter() { return *prompter_; }
    MainWindow& mainWindow() { return *main_; }
    MenuBar& menuBar() { return *menuBar_; }
    PreviewWindow* previewWindow() const;
    // The guard, with its answers read from the running application.
    QuitGuard quitGuard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void received(const std::vector<std::filesystem::path>& files);
    void mainShown();
    void bringBackMain();
    void commitData(QSessionManager& manager);

    QApplication& app_;
    Setup setup_;
    std::unique_ptr<WidgetPrompter> ownPrompter_;
    Prompter* prompter_;
    std::unique_ptr<WindowState> window_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<BuildController> ownBuilder_;
    BuildController* builder_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<MainWindow> main_;
    MenuBar* menuBar_ = nullptr;
    QPointer<PreviewWindow> preview_;
    std::filesystem::path launchFile_;
    bool quitting_ = false;
};

} // namespace tamber::ui
