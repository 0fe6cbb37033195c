#include "ui/shell/WindowFit.h"

#include "editor/StoredSettings.h"
#include "ui/shell/WindowFitLogic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace tamber::ui::WindowFit {

namespace {

// What the main window was last shaped for. The editor can come before the start screen ever
// laid itself out (a project named on the command line opens on a busy machine before the start
// screen's first layout), so "not the start screen" does not mean "already the editor".
enum class Shape { none, startScreen, editor };
Shape shape = Shape::none;

namespace Key = StoredSettings::Key;

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The window's whole frame, with the title bar it had last when the window system's report of the
// frame is stale.
QRect frameOf(const QWidget& window) {
    static QSize lastDecoration(0, 0);
    const QRect reported = window.frameGeometry();
    lastDecoration = WindowFitLogic::decoration(window.size(), reported.size(), lastDecoration);
    return QRect(reported.topLeft(), window.size() + lastDecoration);
}

void storeFrame(const QWidget& window) {
    StoredSettings::open().setValue(Key::editorFrame, WindowFitLogic::frameText(frameOf(window)));
}

// A window manager places a window where it likes when it first maps it, by the size it had
// then. A move asked for just before, or while the map is still under way, can be lost that way,
// leaving the editor's grown frame partly off the screen. So for a moment after the window is on
// the screen where it was put, a move the window manager makes is undone: three times at most and
// for a second and a half only, so a window the user drags stays where they put it. A move that
// shows more of the window on its screen than the place it was put stays: a window manager makes
// one when the user grows the window past the screen's edge.
class Placement : public QObject {
public:
    void put(QWidget& window, QPoint frameTopLeft) {
        if (window_ != &window) {
            if (window_) window_->removeEventFilter(this);
            window_ = &window;
            window.installEventFilter(this);
        }
        wanted_ = frameTopLeft;
        corrections_ = 0;
        since_.invalidate();
        if (window.testAttribute(Qt::WA_Mapped)) since_.start();
        window.move(frameTopLeft);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Move || watched != window_ || !wanted_) return false;
        if (!window_->testAttribute(Qt::WA_Mapped)) return false;  // not placed by anyone yet
        if (!since_.isValid()) since_.start();
        if (since_.elapsed() > 1500 || corrections_ >= 3) {
            wanted_.reset();
            return false;
        }
        if (window_->frameGeometry().topLeft() == *wanted_) return false;
        const QScreen* screen = window_->screen();
        if (screen && WindowFitLogic::moveStays(screen->availableGeometry(), frameOf(*window_), *wanted_)) {
            wanted_.reset();
            return false;
        }
        ++corrections_;
        window_->move(*wanted_);
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::optional<QPoint> wanted_;
    int corrections_ = 0;
    QElapsedTimer since_;
};

void putAt(QWidget& window, QPoint frameTopLeft) {
    static QPointer<Placement> placement;
    if (!placement) {
        placement = new Placement;
        placement->setParent(QCoreApplication::instance());
    }
    placement->put(window, frameTopLeft);
}

void centre(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen || onWayland()) return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameOf(window).size();
    putAt(window, area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

// Puts the window's whole frame where the saved one was: the title bar's height comes off the size.
void place(QWidget& window, const QRect& frame) {
    const QSize decoration = frameOf(window).size() - window.size();
    window.resize(frame.size() - decoration);
    if (!onWayland()) putAt(window, frame.topLeft());
}

} // namespace

QWidget* window() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName().startsWith(QLatin1String("main"))) return top;
    return nullptr;
}

bool showingStartup() { return shape == Shape::startScreen; }

void startup(QSize size) {
    if (size.width() <= WindowFitLogic::smallestStartWidth) return;
    QWidget* main = window();
    if (!main) return;
    // A window not yet on screen has no frame of its own yet: its title bar is not counted.
    if (main->testAttribute(Qt::WA_Mapped) &&
        WindowFitLogic::storesEditorFrame(shape != Shape::editor, frameOf(*main).width(), size.width()))
        storeFrame(*main);
    shape = Shape::startScreen;
    main->setMinimumSize(size);
    main->resize(size);
    centre(*main);
}

void editor() {
    if (shape == Shape::editor) return;
    QWidget* main = window();
    if (!main) return;
    shape = Shape::editor;
    main->setMinimumSize(WindowFitLogic::editorMinimum);
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    const auto saved = WindowFitLogic::parseFrame(StoredSettings::open().value(Key::editorFrame).toString());
    if (const auto frame = WindowFitLogic::restoredFrame(saved, screens)) {
        place(*main, *frame);
        return;
    }
    main->resize(WindowFitLogic::editorDefault);
    centre(*main);
}

void storeAtQuit() {
    if (shape != Shape::editor) return;
    if (QWidget* main = window()) storeFrame(*main);
}

} // namespace tamber::ui::WindowFit
