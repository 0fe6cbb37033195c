#include "app/WindowedStart.h"

#include "editor/EditorPools.h"
#include "platform/MpvPlayer.h"
#include "platform/Priority.h"

#include "ui/shell/Application.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>

namespace tamber::Entry {

bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

int runWindows(int argc, char** argv) {
    ui::ignoreDesktopTheme();
    // Every pool and build of the windows yields to the GUI thread.
    putWindowsFirst();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tamber"));
    QApplication::setApplicationName(QStringLiteral("Tamber"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tamber"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tamber/app/tamber.svg")));
    ui::Application tamber(app);
    const QStringList files = QApplication::arguments().mid(1);
    if (tamber.handOver(files)) return 0;
    ui::installTheme(app);
    MpvPlayer::loadLibraryAhead();
    tamber.start(files);
    const int status = app.exec();
    // A probe or picture still being looked up writes into the program's caches when it ends:
    // the windows' pools stop before they go, or quitting could crash on its way out.
    EditorPools::shared().stop();
    return status;
}

} // namespace tamber::Entry
