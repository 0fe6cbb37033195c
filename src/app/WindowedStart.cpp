#include "app/WindowedStart.h"

#include "ui/main/MainWindow.h"
#include "ui/theme/Theme.h"

#include <QApplication>

#include <cstdlib>

namespace tamber::Entry {

bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

int runWindows(int argc, char** argv) {
    ui::ignoreDesktopTheme();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tamber"));
    QApplication::setApplicationName(QStringLiteral("Tamber"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tamber"));
    ui::installTheme(app);
    ui::MainWindow window;
    window.show();
    return app.exec();
}

} // namespace tamber::Entry
