/*
 * Wires the long-lived parts together and decides when the program may end. Files reach
 * openProject() from the command line, a later launch or the prompter, and wait in launchFile_
 * while there is no main window. Quit, the close of the last window and a logout each ask
 * quitGuard(), and quitting_ records a yes so that later steps of the same exit do not ask again.
 * handOver() needs only the constructor; start() then makes the window and must run before
 * mainWindow() or menuBar() is used.
 */
#include "ui/shell/Application.h"

#include "editor/AppModel.h"
#include "editor/BuildController.h"
#include "model/FileCheck.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MenuBar.h"
#include "ui/shell/SingleInstance.h"
#include "ui/shell/WidgetPrompter.h"
#include "ui/shell/WindowFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QSessionManager>
#include <QTimer>

namespace tamber::ui {

namespace fs = std::filesystem;

Application::Application(QApplication& app) : Application(app, Setup{}) {}

// Members are initialised in the order the header declares them, and this list relies on it:
// setup_ is filled before prompter_ and builder_ are chosen from it, and prompter_ and window_ are
// ready before model_ takes their pointers. A prompter or builder given in the setup stays the
// caller's to delete.
Application::Application(QApplication& app, Setup setup)
    : app_(app), setup_(std::move(setup)),
      ownPrompter_(std::make_unique<WidgetPrompter>([this](const fs::path& file) { openProject(file); })),
      prompter_(setup_.prompter ? setup_.prompter : ownPrompter_.get()),
      window_(std::make_unique<WindowState>()),
      model_(std::make_unique<AppModel>(AppModel::Setup{.prompter = prompter_, .window = window_.get()})),
      ownBuilder_(setup_.builder ? nullptr : std::make_unique<BuildController>()),
      builder_(setup_.builder ? setup_.builder : ownBuilder_.get()),
      instance_(std::make_unique<SingleInstance>(setup_.socketPath.isEmpty() ? SingleInstance::defaultPath()
                                                                             : setup_.socketPath)) {
    connect(instance_.get(), &SingleInstance::received, this, &Application::received);
    connect(&app_, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        // Files may have come or gone while another program had the focus.
        if (state == Qt::ApplicationActive) FileCheck::shared().forget();
    });
    connect(&app_, &QGuiApplication::commitDataRequest, this, &Application::commitData);
    connect(&app_, &QCoreApplication::aboutToQuit, this, [] { WindowFit::storeAtQuit(); });
}

Application::~Application() {
    app_.removeEventFilter(this);
    // The preview window has no parent to delete it and was given the model, so it goes here,
    // while model_ still exists. The pointer is null if no window is left, and deleting null does
    // nothing.
    delete preview_;
}

bool Application::handOver(const std::vector<std::string>& arguments) {
    // Paths are made absolute because the running copy may have another working folder.
    return SingleInstance::handOver(instance_->path(), absolutePaths(arguments));
}

void Application::start(const std::vector<std::string>& arguments) {
    instance_->listen();
    launchFile_ = firstProject(absolutePaths(arguments)).value_or(fs::path());

    main_ = std::make_unique<MainWindow>(*model_, *prompter_,
                                         MainWindow::Editor{*builder_, [this] { openPreview(); }}, setup_.ticker);
    menuBar_ = new MenuBar(*main_->menuBar(), *model_, *builder_, *prompter_,
                           {.openPreview = [this] { openPreview(); }, .quit = [this] { quit(); }});
    // A filter on the application object sees the events of each window, so one eventFilter()
    // covers both the main and the preview window.
    app_.installEventFilter(this);
    main_->show();
    mainShown();
}

void Application::mainShown() {
    model_->startAutosave();
    const auto recent = AppModel::recent();
    window_->setStartupLast(recent.empty() ? std::nullopt : std::optional<fs::path>(recent.front()));
    if (launchFile_.empty()) return;
    // Emptied as it is taken, so the launch file is opened once. The zero timer puts the opening
    // off until the event loop runs, after start() has returned.
    const fs::path file = std::exchange(launchFile_, {});
    QTimer::singleShot(0, this, [this, file] { openProject(file); });
}

void Application::received(const std::vector<fs::path>& files) {
    // A launch without a project file still brings the main window to the front.
    if (const auto project = firstProject(files)) openProject(*project);
    bringBackMain();
    if (main_) {
        main_->raise();
        main_->activateWindow();
    }
}

void Application::openProject(const fs::path& file) {
    if (!main_) {
        launchFile_ = file;
        return;
    }
    model_->openInBackground(file, [this, file](const std::string& error) {
        prompter_->alert("Could not open " + file.filename().string(), error, {"OK"});
    });
}

PreviewWindow* Application::previewWindow() const { return preview_; }

void Application::openPreview() {
    // The QPointer turns null when the window is destroyed, so a new one is made then; a window
    // merely closed is shown again.
    if (!preview_) preview_ = new PreviewWindow(*model_);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void Application::bringBackMain() {
    if (main_ && !main_->isVisible()) main_->show();
}

QuitGuard Application::quitGuard() {
    // The answers are read when the guard calls them, not now. They capture this, so a guard must
    // not outlive the application object.
    return {
        .building = [this] { return builder_->running(); },
        .askAboutBuild =
            [this] {
                return prompter_->alert("A disc is being built",
                                        "Quitting now stops the build. A disc being burned would be ruined.",
                                        {"Keep Building", "Stop and Quit"});
            },
        .confirmSave = [this] { return model_->confirmSave(); },
        .stopBuild = [this] { builder_->cancel(); },
        .bringBackMain = [this] { bringBackMain(); },
    };
}

void Application::quit() {
    if (quitting_) return;
    if (!quitGuard().mayQuit()) return;
    // Set only after the guard agrees, so a refused quit asks afresh next time, and before quit(),
    // so Close events during the exit pass eventFilter() unasked.
    quitting_ = true;
    QCoreApplication::quit();
}

void Application::commitData(QSessionManager& manager) {
    if (quitting_) return;
    // If the session manager allows no interaction, the guard is not asked and the logout is
    // cancelled.
    if (manager.allowsInteraction() && quitGuard().mayQuit()) {
        quitting_ = true;
        manager.release();
        return;
    }
    manager.cancel();
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // The last of the windows to close quits the application, through the guard.
    if (event->type() != QEvent::Close || quitting_) return QObject::eventFilter(watched, event);
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || (window != main_.get() && window != preview_)) return false;
    // Closing the preview beside a visible main window asks nothing; closing the main window first
    // leaves the preview as the last one, and its close then meets the guard.
    const bool otherOpen = (window != main_.get() && main_ && main_->isVisible()) ||
                           (window != preview_ && preview_ && preview_->isVisible());
    if (otherOpen) return false;
    if (quitGuard().mayQuit()) {
        quitting_ = true;
        // Queued so that this Close event is finished before the application quits.
        QTimer::singleShot(0, &app_, &QCoreApplication::quit);
        return false;
    }
    // Ignoring the event keeps the window open, and returning true stops it from reaching the
    // window, which could accept it again.
    event->ignore();
    return true;
}

} // namespace tamber::ui
