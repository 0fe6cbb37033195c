#include "app/WindowedStart.h"

#include "app/AppIcon.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "platform/FontResolver.h"
#include "platform/MpvPlayer.h"
#include "platform/Priority.h"

#include "ui/shell/Application.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

namespace tamber::Entry {

namespace {

// Waits for the first widget to paint, then once the loop is back (the window flushed to the
// screen) runs its work and goes.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(then_));
        deleteLater();
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void afterFirstPaint(std::function<void()> then) {
    QCoreApplication::instance()->installEventFilter(new FirstPaint(std::move(then)));
}

bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

int runWindows(int argc, char** argv) {
    FontResolver::readConfigurationAhead();
    ui::ignoreDesktopTheme();
    // Every pool and build of the windows yields to the GUI thread.
    putWindowsFirst();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tamber"));
    QApplication::setApplicationName(QStringLiteral("Tamber"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tamber"));
    ui::Application tamber(app);
    // The file names as the command line gave them: Qt's own list holds them as text, and a name
    // that is not valid UTF-8 would not survive it.
    const std::vector<std::string> files(argv + std::min(argc, 1), argv + argc);
    if (tamber.handOver(files)) return 0;
    // Drawn and listed on threads of their own while the start screen is put together: the icon,
    // and Qt's list of the fonts (its font database is safe from any thread), which the screen
    // asks for only after a while.
    QApplication::setWindowIcon(appIconAhead());
    const auto fontList = std::async(std::launch::async, [] { QFontDatabase::families(); });
    ui::installTheme(app, {}, ui::Controls::later);
    // Restyling every widget for the controls' style sheet, and libmpv's two hundred libraries,
    // which would compete with the first window for the disk and the cores, come once it is on
    // screen.
    afterFirstPaint([&app] {
        ui::installControls(app);
        MpvPlayer::loadLibraryAhead();
    });
    tamber.start(files);
    const int status = app.exec();
    // A probe or picture still being looked up writes into the program's caches when it ends:
    // the windows' pools stop before they go, or quitting could crash on its way out.
    tamber.model().pools().stop();
    return status;
}

} // namespace tamber::Entry
