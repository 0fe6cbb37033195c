#pragma once
// One moving preview of the canvas: a muted player looping a stretch of a file, keyed by the
// file, the start and the length, so an unchanged preview keeps playing across redraws and only
// a new key reloads it. The canvas paints its latest frame, filling the element's frame.
//
// The player starts and loads on a turn of the event loop after the one that asked: a menu shown
// on a selection must not add an mpv handle's start to the selection's turn. With a pool, the
// player comes from it and goes back to it with the preview.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

namespace tamber {
class Player;
}

namespace tamber::ui {

class PreviewPlayerPool;

class LivePreview : public QObject {
    Q_OBJECT
public:
    explicit LivePreview(QObject* parent = nullptr);
    LivePreview(PreviewPlayerPool* pool, QObject* parent);
    ~LivePreview() override;

    // The key of a stretch: path, start and length joined by "|".
    static std::string keyOf(const std::filesystem::path& file, double start, double length);

    // Points the player at the stretch; nothing happens when the key is unchanged.
    void load(const std::filesystem::path& file, double start, double length);
    // The size the frames are drawn at, in device pixels.
    void setPictureSize(QSize size);
    const std::string& key() const { return key_; }
    // Whether its player has started (on a later turn than the first load).
    bool started() const { return player_ != nullptr; }
    const QImage& frame() const { return frame_; }

signals:
    void frameChanged();

private slots:
    void take(const QImage& frame);

private:
    void play();

    QPointer<PreviewPlayerPool> pool_;
    std::unique_ptr<Player> player_;
    std::string key_;
    std::filesystem::path file_;
    double start_ = 0, length_ = 0;
    QTimer playSoon_;
    QImage frame_;
    QSize size_;
};

} // namespace tamber::ui
