/*
 * Shows a video item in one of two ways, chosen once in the constructor: a player with a level
 * meter, or stills that follow the playhead. Later edits go through update() to the player, its
 * meter and its frame. A changed item or file is recognised by the identity string, which the
 * owner compares to decide on a new viewer.
 */
#include "ui/viewer/VideoViewer.h"

#include "editor/AppModel.h"
#include "editor/ViewerMedia.h"
#include "model/Project.h"
#include "ui/theme/Fonts.h"
#include "ui/viewer/PlayerView.h"
#include "ui/viewer/StereoMeter.h"
#include "ui/viewer/WithMeters.h"
#include "ui/widgets/VideoSurface.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

namespace tamber::ui {

namespace {

// Sides are raised to at least 1, so an unknown size never gives a zero side.
QSizeF pictureAspect(const MediaItem& item) {
    return QSizeF(std::max(item.info.width, 1), std::max(item.info.height, 1));
}

// Without this case an unknown 0 × 0 size would come out as a 1 × 1 square.
QSizeF stillAspect(const MediaItem& item) {
    if (item.info.width >= 1 && item.info.height >= 1) return pictureAspect(item);
    return QSizeF(16, 9);
}

} // namespace

StillAtPlayhead::StillAtPlayhead(AppModel& model, const MediaItem& item, QWidget* parent)
    : QWidget(parent), model_(model), file_(item.path), surface_(new VideoSurface) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(6);
    column->addWidget(new WithMeters(stillAspect(item), false, surface_, nullptr), 1);
    auto* text = new QLabel(QString::fromUtf8(note), this);
    text->setFont(themeFont(11));
    text->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    surface_->setAccessibleName(QStringLiteral("Still frame"));
    connect(&model_.playback(), &Playback::timeChanged, this, &StillAtPlayhead::follow);
    // The signal reports only later changes, so the first picture is asked for here.
    follow();
}

void StillAtPlayhead::follow() {
    const long long job = ViewerMedia::stillJob(model_.playhead());
    // Playhead changes within the same job number ask for nothing, which keeps scrubbing from
    // queueing a grab for each small move.
    if (job == job_) return;
    job_ = job;
    ++requests_;
    ViewerMedia::stillFrame(model_, file_, model_.playhead(), QPointer<QObject>(this), [this, job](QImage picture) {
        // A job overtaken by a newer one is dropped; a failed grab clears the picture.
        if (job != job_) return;
        surface_->setFrame(picture);
    });
}

// The path is part of it, so pointing an item at another file counts as a different viewer.
QString VideoViewer::identityOf(const MediaItem& item) {
    return QString::fromStdString(item.id.text()) + QLatin1Char('|') + QString::fromStdString(item.path);
}

VideoViewer::VideoViewer(AppModel& model, const MediaItem& item, const std::function<Player&()>& player,
                         QWidget* parent)
    : QWidget(parent), model_(model), identity_(identityOf(item)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    std::error_code missing;
    // The error-code form does not throw; a path that cannot be examined counts as absent and
    // leads to stills.
    const bool present = !item.path.empty() && std::filesystem::exists(item.path, missing);
    if (!present || !ViewerMedia::playable(item.path)) {
        stills_ = new StillAtPlayhead(model_, item, this);
        column->addWidget(stills_);
        return;
    }
    const double gain = item.volume.value_or(0);
    // The only call of player(), placed after the stills branch has returned, so an unplayable
    // file never causes a player to be made.
    player_ = new PlayerView(model_, player(), item.path, gain);
    player_->setInPoint(item.trimIn());
    meter_ = new MeterFor(model_);
    meter_->setGain(gain);
    meter_->setTime([&model] { return model.playhead(); });
    meter_->setPath(item.path);
    frame_ = new WithMeters(pictureAspect(item), !item.info.audio.empty(), player_, meter_, this);
    column->addWidget(frame_);
}

void VideoViewer::update(const MediaItem& item) {
    // The stills form has no player, meter or frame, and all three are used below.
    if (!player_) return;
    const double gain = item.volume.value_or(0);
    player_->setGain(gain);
    player_->setInPoint(item.trimIn());
    meter_->setGain(gain);
    frame_->setAspect(pictureAspect(item));
    frame_->setShowMeters(!item.info.audio.empty());
}

} // namespace tamber::ui
