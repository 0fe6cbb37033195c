#include "ui/viewer/PlayerView.h"

#include "editor/AppModel.h"
#include "model/FormatTime.h"
#include "preview/PreviewPlayers.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/viewer/PauseSignal.h"
#include "ui/widgets/BareKeys.h"
#include "ui/widgets/VideoSurface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tamber::ui {

PlayerView::PlayerView(AppModel& model, Player& player, std::filesystem::path file, double gain, QWidget* parent)
    : QWidget(parent), model_(model), file_(std::move(file)), player_(player),
      surface_(new VideoSurface(this)), play_(new QToolButton(this)), time_(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(surface_, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    play_->setAutoRaise(true);
    play_->setFixedSize(30, 22);
    play_->setIconSize(QSize(14, 14));
    time_->setFont(themeFont(11));
    time_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    row->addWidget(play_);
    row->addWidget(time_);
    row->addStretch(1);
    column->addLayout(row);
    connect(play_, &QToolButton::clicked, this, [this] { togglePlaying(); });
    BareKeys::attach(this, {{QStringLiteral(" "), [this] {
                                 togglePlaying();
                                 return true;
                             }}});

    surface_->setSource(PreviewPlayers::pictures(&player_));
    // The next view takes the player over before this one is deleted, so what the player tells
    // reaches whichever view is alive and newest.
    player_.timeChanged = [self = QPointer(this)](double time) {
        if (self) self->heard(time);
    };
    player_.finished = [self = QPointer(this)] {
        if (self) self->heardEnd();
    };
    const double playhead = model_.playhead();
    Player::Load load(file_, playhead > 0 && std::isfinite(playhead) ? playhead : 0);
    load.paused = true;
    player_.load(load);
    reported_ = load.start;
    player_.setVolume(Player::volumeFor(gain));

    connect(&model_.playback(), &Playback::timeChanged, this, &PlayerView::followPlayhead);
    // Held through this view: once it is gone the player is too, and the connection with it.
    connect(&PauseSignal::shared(), &PauseSignal::pauseAll, this, [this] { setPlaying(false); });
    showState();
}

void PlayerView::setGain(double gain) { player_.setVolume(Player::volumeFor(gain)); }

void PlayerView::setPlaying(bool playing) {
    if (playing && std::exchange(ended_, false)) {
        // The file held at its end may still be opening again. A seek would wait for that and
        // let it play on from the end meanwhile, ending at once; a new load starts at the In point.
        reported_ = inPoint_;
        player_.load(Player::Load(file_, inPoint_));
        model_.setPlayhead(inPoint_);
        playing_ = true;
        showState();
        return;
    }
    playing_ = playing;
    player_.setPaused(!playing);
    showState();
}

void PlayerView::heardEnd() {
    // At the end the file is held at its last frame, paused, as a player does; Play then starts
    // again from the In point.
    playing_ = false;
    ended_ = true;
    Player::Load again(file_, reported_);
    again.paused = true;
    player_.load(again);
    showState();
}

void PlayerView::heard(double time) {
    if (!std::isfinite(time)) return;
    reported_ = time;
    if (std::abs(time - model_.playhead()) > writeBeyond) model_.setPlayhead(time);
    showState();
}

void PlayerView::followPlayhead() {
    const double playhead = model_.playhead();
    if (!std::isfinite(playhead) || std::abs(playhead - reported_) <= seekBeyond) return;
    ended_ = false;
    reported_ = playhead;
    player_.seek(playhead);
    showState();
}

void PlayerView::showState() {
    const QString name = playing_ ? QStringLiteral("Pause") : QStringLiteral("Play");
    play_->setIcon(symbolIcon(playing_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    play_->setToolTip(name);
    play_->setAccessibleName(name);
    time_->setText(QString::fromStdString(formatTime(model_.playhead())));
}

} // namespace tamber::ui
