#include "ui/shell/MainWindow.h"

#include "editor/AppModel.h"
#include "ui/main/MainView.h"
#include "ui/main/MainViewLogic.h"
#include "ui/shell/StartScreen.h"
#include "ui/shell/WindowFit.h"
#include "ui/theme/TamberWindowShade.h"

#include <QMenuBar>
#include <QVBoxLayout>

namespace tamber::ui {

MainWindow::MainWindow(AppModel& model, Prompter& prompter, Editor editor, Ticker* ticker, QWidget* parent)
    : QMainWindow(parent), model_(model), prompter_(prompter), editor_(std::move(editor)), ticker_(ticker) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tamber[*]"));
    resize(defaultWidth, defaultHeight);
    // The content changes only once the call that opened or closed the project has returned: the
    // start screen that asked for it is still running then.
    connect(&model_, &AppModel::projectChanged, this, &MainWindow::showContent, Qt::QueuedConnection);
    showContent();
}

StartScreen* MainWindow::startScreen() const {
    return centralWidget() ? centralWidget()->findChild<StartScreen*>() : nullptr;
}

MainView* MainWindow::mainView() const { return qobject_cast<MainView*>(centralWidget()); }

void MainWindow::showContent() {
    if (model_.openProject()) showEditor();
    else showStartScreen();
}

void MainWindow::showStartScreen() {
    if (startScreen()) return;
    auto* shade = new TamberWindowShade;
    auto* column = new QVBoxLayout(shade);
    column->setContentsMargins(0, 0, 0, 0);
    auto* screen = new StartScreen(model_, prompter_, ticker_, shade);
    column->addWidget(screen, 0, Qt::AlignCenter);
    connect(screen, &StartScreen::naturalSizeChanged, this, [this](QSize size) {
        // The window's own parts (the menu bar) come on top of the screen's size.
        const QSize chrome(0, menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height());
        WindowFit::startup(size + chrome);
    });
    setCentralWidget(shade);
}

void MainWindow::showEditor() {
    if (mainView()) return;
    auto* view = new MainView(model_, editor_.builder, editor_.openPreview, nullptr, MainView::Opening::overTurns);
    // The menu bar shares the editor's smallest frame with the view, so at that frame the view
    // is shorter by the bar: otherwise the info bar at its foot would be cut off.
    const int chrome = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    view->setMinimumHeight(MainViewLogic::minimumHeight - chrome);
    setCentralWidget(view);
    setMinimumSize(0, 0);
    WindowFit::editor();
}

} // namespace tamber::ui
