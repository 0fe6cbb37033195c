#pragma once
// A video item in the viewer: the player beside its level meter when the player can play the
// file, otherwise still frames taken at the playhead under a line saying why.
// moc cannot read the C++20 concepts the records use.
#ifndef Q_MOC_RUN
#include "model/UUID.h"
#endif

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <functional>

namespace tamber {
class AppModel;
class Player;
struct MediaItem;
}

namespace tamber::ui {

class MeterFor;
class PlayerView;
class VideoSurface;
class WithMeters;

// Pictures of a file only the disc can play: a new one each time the playhead crosses a quarter
// second, the last kept until the next arrives.
class StillAtPlayhead : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* note =
        "This file type plays only on the finished disc; the Viewer shows pictures from it.";

    StillAtPlayhead(AppModel& model, const MediaItem& item, QWidget* parent = nullptr);
    VideoSurface* surface() const { return surface_; }
    // Still frames asked for so far.
    int requests() const { return requests_; }

private:
    void follow();

    AppModel& model_;
    std::filesystem::path file_;
    VideoSurface* surface_;
    long long job_ = -1;
    int requests_ = 0;
};

class VideoViewer : public QWidget {
    Q_OBJECT
public:
    // `player` gives the viewer's player, asked for only when the file can play.
    VideoViewer(AppModel& model, const MediaItem& item, const std::function<Player&()>& player, QWidget* parent = nullptr);

    // What it is made of: a player with its meter, or still frames.
    PlayerView* player() const { return player_; }
    MeterFor* meter() const { return meter_; }
    WithMeters* frame() const { return frame_; }
    StillAtPlayhead* stills() const { return stills_; }
    // The item and file it shows: another makes another viewer.
    const QString& identity() const { return identity_; }
    static QString identityOf(const MediaItem& item);
    // Follows edits of the item that keep its identity (its volume).
    void update(const MediaItem& item);

private:
    AppModel& model_;
    QString identity_;
    PlayerView* player_ = nullptr;
    MeterFor* meter_ = nullptr;
    WithMeters* frame_ = nullptr;
    StillAtPlayhead* stills_ = nullptr;
};

} // namespace tamber::ui
