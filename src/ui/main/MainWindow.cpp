/*
 * Fills the window with a shade that holds the title at its centre; set as the central widget, the
 * shade follows the window's size, and the layout keeps the title centred.
 */
#include "ui/main/MainWindow.h"

#include "ui/theme/TamberTitle.h"
#include "ui/theme/TamberWindowShade.h"

#include <QVBoxLayout>

namespace tamber::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tamber"));
    resize(defaultWidth, defaultHeight);
    auto* shade = new TamberWindowShade(this);
    auto* column = new QVBoxLayout(shade);
    column->addWidget(new TamberTitle(60, 1.0 / 30, shade), 0, Qt::AlignCenter);
    setCentralWidget(shade);
}

} // namespace tamber::ui
