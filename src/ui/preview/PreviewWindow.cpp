/*
 * Holds at most one simulator at a time and ties its life to the window's visibility: showing the
 * window builds one through restart(), hiding it stops and frees it. Key presses become actions in
 * PreviewLogic and go to whatever commands() returns, the same object the remote and the picture
 * ask for. News comes back the other way, from the simulator's changed signal to follow(), which
 * rewrites the status row. The simulator must be stopped and detached from the picture and the
 * remote before it is freed, and restart() and hideEvent() both keep that order.
 */
#include "ui/preview/PreviewWindow.h"

#include "editor/AppModel.h"
#include "model/FormatTime.h"
#include "preview/PreviewPlayers.h"
#include "ui/preview/DiscScreen.h"
#include "ui/preview/SimulatorCommands.h"
#include "ui/preview/PreviewLogic.h"
#include "ui/preview/RemoteControl.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/OwnFocusAccessible.h"
#include "ui/viewer/PauseSignal.h"
#include "ui/viewer/WithMeters.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace tamber::ui {

namespace {

// A window of its own to assistive tools (a frame), not a filler inside another; the focus it
// passes to the picture is the picture's alone.
QAccessibleInterface* previewFactory(const QString& className, QObject* object) {
    // The widget check comes before the cast below, which does no checking of its own. For other
    // classes the null result lets Qt go on to its other factories.
    if (className == QLatin1String("tamber::ui::PreviewWindow") && object && object->isWidgetType())
        return new OwnFocusAccessible(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

PreviewWindow::PreviewWindow(AppModel& model, QWidget* parent, Players players)
    : QWidget(parent, Qt::Window), model_(model), players_(std::move(players)), screen_(new DiscScreen(model)),
      empty_(new QLabel(QStringLiteral("Open a Project first."), this)), message_(new QLabel(this)),
      time_label_(new QLabel(this)), playAll_(new QLabel(QStringLiteral("PLAY ALL"), this)) {
    // A function-local static runs its initialiser once, so the factory is registered a single
    // time however many windows are made.
    static const bool installed = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("preview"));
    setWindowTitle(QStringLiteral("Preview Disc"));
    setAccessibleName(windowTitle());
    // Escape is the remote's Menu key here, so the window closes with Ctrl+W.
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    setMinimumSize(640, 400);
    resize(defaultWidth, defaultHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, tamberWindow);
    setPalette(palette);

    // The remote gets a way to ask for the commands, not the pointer itself, because restart()
    // replaces the object behind it with each new disc.
    remote_ = new RemoteControl([this] { return commands(); }, [this] { restart(); }, this);
    picture_ = new WithMeters(QSizeF(16, 9), false, screen_, nullptr);
    message_->setFont(themeFont(12, QFont::DemiBold));
    QFont digits = themeFont(12);
    digits.setStyleHint(QFont::Monospace);
    time_label_->setFont(digits);
    time_label_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    playAll_->setFont(themeFont(10, QFont::Black));
    playAll_->setStyleSheet(QStringLiteral("color: rgb(47,111,237);"));
    empty_->setAlignment(Qt::AlignCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(picture_, 1);
    column->addWidget(empty_, 1);
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    status->addWidget(message_);
    status->addWidget(time_label_);
    status->addWidget(playAll_);
    status->addStretch(1);
    auto* statusRow = new QWidget(this);
    statusRow->setFixedHeight(16);
    statusRow->setLayout(status);
    status->setContentsMargins(0, 0, 0, 0);
    column->addWidget(statusRow);
    row->addLayout(column, 1);
    row->addWidget(remote_);
    // Focus given to the window lands on the picture.
    setFocusProxy(screen_);

    connect(&model_.window(), &WindowState::previewRequestChanged, this, [this] {
        // A request while hidden is met when the window comes on screen.
        if (!isVisible()) return;
        restart();
        fit();
    });
    connect(&model_, &AppModel::projectFileChanged, this, &PreviewWindow::projectMoved);
    // No simulator exists yet, so this starts the window with the picture hidden and the notice
    // showing.
    follow();
}

// Members go in reverse order of declaration: the commands first, then the simulator, then time_,
// which the simulator was given and which therefore has to stay declared before it.
PreviewWindow::~PreviewWindow() {
    if (sim_) sim_->stopAll();
}

PreviewCommands* PreviewWindow::commands() const { return commands_.get(); }

void PreviewWindow::setCommands(std::unique_ptr<PreviewCommands> commands) {
    commands_ = std::move(commands);
    standIn_ = true;
}

// Tears down first and builds second, so when there is no project or the players fail, the window
// is left with no simulator and shows the notice. Only a disc that gets as far as insertion adds
// to restarts_.
void PreviewWindow::restart() {
    if (sim_) sim_->stopAll();
    screen_->setSimulator(nullptr, nullptr, nullptr, {});
    remote_->setSimulator(nullptr);
    sim_.reset();
    // Remembered even when no disc can be made, as projectMoved() compares against it.
    location_ = model_.projectFile();
    const auto& project = model_.openProject();
    if (!project) return follow();
    DiscSimulator::Players players;
    // Before the first layout the picture may have no size, and the players still need one to
    // render at.
    const QSize pictures = screen_->size().isEmpty() ? QSize(640, 360) : screen_->size();
    try {
        players = players_ ? players_() : PreviewPlayers::forSimulator(PreviewPlayers::audioOutput(), pictures);
    } catch (const std::runtime_error& error) {
        empty_->setText(QString::fromUtf8(error.what()));
        return follow();
    }
    // Both pointers are read before the move below, which hands the players over to the simulator.
    QObject* title = PreviewPlayers::pictures(players.title.get());
    QObject* background = PreviewPlayers::pictures(players.background.get());
    sim_ = std::make_unique<DiscSimulator>(*project, std::move(players), time_);
    if (!standIn_) commands_ = std::make_unique<SimulatorCommands>(sim_.get());
    const Size design = project->designSize();
    picture_->setAspect(QSizeF(design.width, design.height));
    screen_->setSimulator(sim_.get(), title, background, [this] { return commands(); });
    remote_->setSimulator(sim_.get());
    // Connected ahead of insertDisc(), so changes signalled during the insertion already reach the
    // status row.
    connect(sim_.get(), &DiscSimulator::changed, this, &PreviewWindow::follow);
    ++restarts_;
    sim_->insertDisc();
    follow();
}

// Runs on each change of the simulator and after it is made or freed; whether sim_ is null decides
// which of picture and notice is seen.
void PreviewWindow::follow() {
    picture_->setVisible(sim_ != nullptr);
    empty_->setVisible(sim_ == nullptr);
    message_->setText(statusMessage());
    time_label_->setText(statusTime());
    time_label_->setVisible(!statusTime().isEmpty());
    playAll_->setVisible(!statusPlayAll().isEmpty());
}

QString PreviewWindow::statusMessage() const { return sim_ ? QString::fromStdString(sim_->message()) : QString(); }

// Empty unless a media item is on screen and the project still finds it by its id. A slideshow
// counts its own duration, or 0 if it has none; other items count the trimmed part, so a trim from
// 5 to 65 gives a length of 60.
QString PreviewWindow::statusTime() const {
    if (!sim_ || sim_->screen().kind != DiscSimulator::Screen::Kind::media) return {};
    const MediaItem* item = sim_->project().mediaItem(sim_->screen().id);
    if (!item) return {};
    const double length = item->kind == MediaKind::slideshow ? (item->slideshow ? item->slideshow->duration() : 0)
                                                              : item->trimOut() - item->trimIn();
    return QString::fromStdString(formatTime(sim_->clock()) + " / " + formatTime(length));
}

// A non-empty time already proves that sim_ is set, which is why it is used here without a check
// of its own.
QString PreviewWindow::statusPlayAll() const {
    if (statusTime().isEmpty() || !sim_->playingAll()) return {};
    return QStringLiteral("PLAY ALL");
}

// Acts only on a real change of location, so a signal carrying the same path leaves the disc
// playing. While hidden nothing is needed, since the next showing restarts anyway and records the
// location.
void PreviewWindow::projectMoved() {
    if (!isVisible() || model_.projectFile() == location_) return;
    if (!model_.projectFile()) {
        close();
        return;
    }
    restart();
    fit();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window; the disc then carries on where it was.
    if (event->spontaneous()) return;
    emit PauseSignal::shared().pauseAll();
    if (!model_.openProject()) {
        // Closed once the showing is over; a window cannot close inside its own show.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    restart();
    fit();
    screen_->setFocus();
}

// commands_ is left in place: SimulatorCommands watches the simulator through a QPointer and does
// nothing once it is freed.
void PreviewWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    if (sim_) sim_->stopAll();
    screen_->setSimulator(nullptr, nullptr, nullptr, {});
    remote_->setSimulator(nullptr);
    sim_.reset();
    follow();
}

// On a 1920 × 1040 screen with a 1920 × 1080 design and a 30 high title bar, the room is 1336 ×
// 884. The width is capped at 1280, the picture becomes 1280 × 720 and the content 1480 × 762.
void PreviewWindow::fit() {
    const auto& project = model_.openProject();
    if (!project) return;
    QScreen* on = QWidget::screen() ? QWidget::screen() : QGuiApplication::primaryScreen();
    std::optional<QSizeF> visible;
    if (on) visible = QSizeF(on->availableGeometry().size());
    const double titleBar = std::max(0, frameGeometry().height() - geometry().height());
    resize(PreviewLogic::content(project->designSize(), visible, titleBar));
    // move() places the frame's corner, not the content's, so half of the frame's size is taken
    // from the screen's centre.
    if (on) move(on->availableGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

// Keys without an action, and all keys while there are no commands, go to the base class, which
// leaves them for others to handle. Shift+A arrives here as the audio key, and "5" as number(5).
void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    const auto action = PreviewLogic::action(event->key(), event->text());
    PreviewCommands* c = commands();
    if (!action || !c) return QWidget::keyPressEvent(event);
    using K = PreviewLogic::Key;
    switch (action->key) {
    case K::up: c->press(Direction::up); break;
    case K::down: c->press(Direction::down); break;
    case K::left: c->press(Direction::left); break;
    case K::right: c->press(Direction::right); break;
    case K::enter: c->enter(); break;
    case K::menu:
        // The resume point is saved before the jump to the menu, in the same order as the remote's
        // Menu button.
        c->saveResume();
        c->perform(PlayTarget::lastMenu());
        break;
    case K::pause: c->togglePause(); break;
    case K::audio: c->audioKey(); break;
    case K::subtitle: c->subtitleKey(); break;
    case K::popUp: c->popUpKey(); break;
    case K::back: c->skip(false); break;
    case K::forward: c->skip(true); break;
    case K::number: c->number(action->number); break;
    }
    event->accept();
}

} // namespace tamber::ui
