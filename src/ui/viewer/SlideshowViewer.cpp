/*
 * Plays a slideshow by turning elapsed clock time into a playhead time and a drawn frame. A
 * repeating timer, or a playhead change while paused, calls draw(), which asks for the frame at
 * that time and, when playing, moves the playhead and ends the run. Requests pass through
 * askFrame() to a worker and return in frameDrawn(), with the latest time that arrived meanwhile
 * waiting in wanted_. One renderer is kept until the slideshow value or the drawing size changes,
 * and a returning frame is shown only if it still matches both the kept renderer and the current
 * slideshow.
 */
#include "ui/viewer/SlideshowViewer.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/PictureLoads.h"
#include "model/FormatTime.h"
#include "model/Project.h"
#include "render/SlideshowRenderer.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/viewer/SlideshowLogic.h"
#include "ui/viewer/StereoMeter.h"
#include "ui/viewer/WithMeters.h"
#include "ui/widgets/BareKeys.h"
#include "ui/widgets/VideoSurface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tamber::ui {

namespace {

Slideshow shownSlideshow(const MediaItem& item) { return item.slideshow.value_or(Slideshow{}); }

QSize renderSizeOf(const AppModel& model) {
    const auto& project = model.openProject();
    return project ? SlideshowLogic::renderSize(project->designSize()) : SlideshowLogic::renderSize({});
}

} // namespace

SlideshowViewer::SlideshowViewer(AppModel& model, const MediaItem& item, QWidget* parent)
    : QWidget(parent), model_(model), id_(item.id), show_(shownSlideshow(item)), surface_(new VideoSurface),
      meter_(new MeterFor(model)), play_(new QToolButton(this)), time_(new QLabel(this)) {
    const QSize size = renderSizeOf(model_);
    frame_ = new WithMeters(QSizeF(size), show_.music.has_value(), surface_, meter_);
    // An item without a volume gets 0 dB, which the meter turns into a factor of 1.
    meter_->setGain(item.volume.value_or(0));
    // The meter reads the playhead at each repaint, so it follows both playing and scrubbing
    // without being told.
    meter_->setTime([&model] { return model.playhead(); });
    meter_->setPath(show_.music.value_or(std::string()));
    surface_->setAccessibleName(QStringLiteral("Slideshow"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(frame_, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    play_->setAutoRaise(true);
    play_->setFixedSize(30, 22);
    play_->setIconSize(QSize(14, 14));
    QFont digits = themeFont(11);
    digits.setStyleHint(QFont::Monospace);
    time_->setFont(digits);
    time_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    row->addWidget(play_);
    row->addWidget(time_);
    row->addStretch(1);
    column->addLayout(row);

    connect(play_, &QToolButton::clicked, this, &SlideshowViewer::toggle);
    BareKeys::attach(this, {{QStringLiteral(" "), [this] {
                                 toggle();
                                 return true;
                             }}});
    frames_.setInterval(int(SlideshowLogic::frameInterval * 1000));
    connect(&frames_, &QTimer::timeout, this, &SlideshowViewer::draw);
    // While paused the frame follows the playhead (scrubbing the timeline shows it).
    connect(&model_.playback(), &Playback::timeChanged, this, [this] {
        // While playing, the timer does the drawing and the clock gives the time; drawing here as
        // well would run draw() again from inside its own playhead write.
        if (!playing_) draw();
        showState();
    });
    // Started once and left running: each run notes its own start in startedAt_ and works with the
    // difference.
    clock_.start();
    showState();
    draw();
}

SlideshowViewer::~SlideshowViewer() = default;

double SlideshowViewer::now() const { return clock_.nsecsElapsed() / 1e9; }

std::shared_ptr<SlideshowRenderer> SlideshowViewer::renderer() {
    const QSize size = renderSizeOf(model_);
    // The size is compared too, since a change of the project's design can alter it while the
    // slideshow stays equal.
    if (kept_ && keptFor_ == show_ && kept_->size() == size) return kept_;
    kept_ = std::make_shared<SlideshowRenderer>(show_, size);
    keptFor_ = show_;
    ++renderersMade_;
    return kept_;
}

void SlideshowViewer::toggle() {
    if (playing_) {
        playing_ = false;
        frames_.stop();
        showState();
        return;
    }
    // A playhead at 9.96 of a 10 s show is past 9.95, so play starts from 0. A run that reached
    // its end therefore starts over on the next press.
    const double from = SlideshowLogic::startFrom(model_.playhead(), show_.duration());
    if (from != model_.playhead()) model_.setPlayhead(from);
    startHead_ = from;
    startedAt_ = now();
    // With no last frame, the first draw of a run neither writes the playhead nor stops; it only
    // records its frame number.
    lastFrame_.reset();
    playing_ = true;
    frames_.start();
    showState();
    draw();
}

void SlideshowViewer::draw() {
    // Time comes from the clock and not from counting ticks, so late ticks skip frames instead of
    // slowing the show: started at playhead 2.0 when the clock read 10.0, a tick at 10.5 draws
    // 2.5.
    const double t = playing_ ? startHead_ + (now() - startedAt_) : model_.playhead();
    askFrame(t);
    if (!playing_) return;
    // The step has to be worked out before lastFrame_ is overwritten, as it compares the two frame
    // numbers. In a 10 s show, t = 10.02 gives frame 250; after frame 249 that writes the playhead
    // and stops the run.
    const auto step = SlideshowLogic::step(t, lastFrame_, show_.duration());
    lastFrame_ = SlideshowLogic::frameNumber(t);
    if (step.write && model_.playhead() != t) model_.setPlayhead(t);
    if (step.stop) {
        playing_ = false;
        frames_.stop();
        showState();
    }
}

void SlideshowViewer::askFrame(double t) {
    // Fetched before the busy test, so that a changed slideshow or size replaces kept_ at once and
    // the frame in flight is recognised as stale. The shared pointer held by the callbacks keeps
    // the old renderer alive until its frame is back.
    std::shared_ptr<SlideshowRenderer> drawer = renderer();
    if (drawing_) {
        wanted_ = t;
        return;
    }
    drawing_ = true;
    // The worker is the renderer's one user while it draws: the next frame is asked for only once
    // this one is back.
    PictureLoads::frame(
        model_.pools(), mailbox_.poster(), [drawer, t] { return drawer->render(t); },
        [this, drawer, t](const QImage& frame) { frameDrawn(drawer, t, frame); });
}

void SlideshowViewer::frameDrawn(const std::shared_ptr<SlideshowRenderer>& drawer, double t, const QImage& frame) {
    drawing_ = false;
    // The second test catches an edit made while playing: show_ has changed, but kept_ is replaced
    // only at the next request.
    if (drawer == kept_ && keptFor_ == show_) {
        surface_->setFrame(frame);
        decodeAhead(*drawer, t);
    }
    // Runs even after a dropped frame, otherwise the waiting time would never be drawn. Only the
    // time is stored, so the request picks up the current renderer.
    if (!wanted_) return;
    const double next = *wanted_;
    wanted_.reset();
    askFrame(next);
}

void SlideshowViewer::decodeAhead(const SlideshowRenderer& drawer, double t) {
    const std::vector<double>& starts = drawer.starts();
    // Finds the first slide starting strictly after t. With starts 0, 4 and 8, t = 3.9 gives slide
    // 1 and t = 4 gives slide 2; during the last slide there is nothing to fetch.
    const auto after = std::upper_bound(starts.begin(), starts.end(), t);
    if (after == starts.end()) return;
    const int next = int(after - starts.begin());
    if (aheadFor_ == &drawer && aheadSlide_ == next) return;
    aheadFor_ = &drawer;
    aheadSlide_ = next;
    PictureLoads::thumbnail(model_.pools(), mailbox_.poster(), drawer.show().slides[size_t(next)].path,
                            drawer.decodeSide(), [](const QImage&) {});
}

void SlideshowViewer::update(const MediaItem& item) {
    const Slideshow show = shownSlideshow(item);
    // Set before the early return, because a volume edit leaves the slideshow value equal.
    meter_->setGain(item.volume.value_or(0));
    if (show == show_) return;
    show_ = show;
    frame_->setShowMeters(show_.music.has_value());
    meter_->setPath(show_.music.value_or(std::string()));
    // Playing goes on with the new timing from the same clock; paused shows the new frame now.
    if (!playing_) draw();
    showState();
}

void SlideshowViewer::showState() {
    const QString name = playing_ ? QStringLiteral("Pause") : QStringLiteral("Play");
    play_->setIcon(symbolIcon(playing_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    play_->setToolTip(name);
    play_->setAccessibleName(name);
    time_->setText(QString::fromStdString(formatTime(model_.playhead()) + " / " + formatTime(show_.duration())));
}

void SlideshowViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once, as it first comes on screen: a window shown again keeps the user's choice.
    if (shown_) return;
    shown_ = true;
    if (!playing_) toggle();
}

} // namespace tamber::ui
