/*
 * Loops a stretch of a file and hands on each picture as the current frame. A load only records
 * what is wanted and starts a timer; play then runs from the event loop, gets a player on first
 * use and keeps it for later loads. Destruction gives the player back to the pool, or unloads it
 * without one.
 */
#include "ui/canvas/LivePreview.h"

#include "ui/canvas/PreviewPlayerPool.h"
#include "ui/widgets/VideoSurface.h"

#include "preview/PreviewPlayers.h"

#include <QLocale>

#include <stdexcept>

namespace tamber::ui {

LivePreview::LivePreview(QObject* parent) : LivePreview(nullptr, parent) {}

LivePreview::LivePreview(PreviewPlayerPool* pool, QObject* parent) : QObject(parent), pool_(pool) {
    // Further loads before the timer fires restart it, so only the latest request is played.
    playSoon_.setSingleShot(true);
    playSoon_.setInterval(0);
    connect(&playSoon_, &QTimer::timeout, this, &LivePreview::play);
}

LivePreview::~LivePreview() {
    if (!player_) return;
    // Cut off before the player is handed on, so its pictures no longer reach this object.
    if (QObject* source = PreviewPlayers::pictures(player_.get())) disconnect(source, nullptr, this, nullptr);
    if (pool_)
        pool_->give(std::move(player_));
    else
        player_->unload();
}

std::string LivePreview::keyOf(const std::filesystem::path& file, double start, double length) {
    // The C locale's digits, so a key reads the same under any locale.
    return file.string() + "|" + QLocale::c().toString(start, 'g', 12).toStdString() + "|" +
           QLocale::c().toString(length, 'g', 12).toStdString();
}

void LivePreview::load(const std::filesystem::path& file, double start, double length) {
    const std::string key = keyOf(file, start, length);
    // Asking for the same span again leaves the running loop alone.
    if (key == key_) return;
    key_ = key;
    file_ = file;
    start_ = start;
    length_ = length;
    playSoon_.start();
}

void LivePreview::play() {
    if (!player_) {
        const QSize size = size_.isValid() ? size_ : QSize(320, 180);
        try {
            player_ = pool_ ? pool_->take(size) : PreviewPlayers::forMenuPreview(size);
        } catch (const std::runtime_error&) {
            return;  // no player on this machine: the still picture under it stays
        }
        if (QObject* source = PreviewPlayers::pictures(player_.get())) {
            connect(source, SIGNAL(picture(QImage)), this, SLOT(take(QImage)));
            // A player from the pool still draws at the size of the preview it played last.
            VideoSurface::askPictureSize(source, size);
        }
    }
    player_->setMuted(true);
    Player::Load request(file_, start_);
    // The loop takes an end, not a length: start 12 and length 30 give 12 to 42.
    request.loop = std::pair(start_, start_ + length_);
    player_->load(request);
}

void LivePreview::setPictureSize(QSize size) {
    if (size == size_ || size.width() < 2 || size.height() < 2) return;
    // Kept even without a player, since play reads it when it gets one.
    size_ = size;
    if (QObject* source = player_ ? PreviewPlayers::pictures(player_.get()) : nullptr)
        VideoSurface::askPictureSize(source, size_);
}

void LivePreview::take(const QImage& frame) {
    frame_ = frame;
    emit frameChanged();
}

} // namespace tamber::ui
