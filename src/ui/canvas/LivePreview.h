#pragma once
// One moving preview of the canvas: a muted player looping a stretch of a file, keyed by the
// file, the start and the length, so an unchanged preview keeps playing across redraws and only
// a new key reloads it. The canvas paints its latest frame, filling the element's frame.
#include <QImage>
#include <QObject>
#include <QSize>

#include <filesystem>
#include <memory>
#include <string>

namespace tamber {
class Player;
}

namespace tamber::ui {

class LivePreview : public QObject {
    Q_OBJECT
public:
    explicit LivePreview(QObject* parent = nullptr);
    ~LivePreview() override;

    // The key of a stretch: path, start and length joined by "|".
    static std::string keyOf(const std::filesystem::path& file, double start, double length);

    // Points the player at the stretch; nothing happens when the key is unchanged.
    void load(const std::filesystem::path& file, double start, double length);
    // The size the frames are drawn at, in device pixels.
    void setPictureSize(QSize size);
    const std::string& key() const { return key_; }
    const QImage& frame() const { return frame_; }

signals:
    void frameChanged();

private slots:
    void take(const QImage& frame);

private:
    std::unique_ptr<Player> player_;
    std::string key_;
    QImage frame_;
    QSize size_;
};

} // namespace tamber::ui
