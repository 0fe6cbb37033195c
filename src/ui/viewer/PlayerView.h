#pragma once
// The selected video playing in the viewer, bound both ways to the editor's playhead: playback
// writes the playhead when it moved more than a millisecond, and a playhead moved elsewhere (the
// timeline, a chapter jump) more than 0.08 s from what the player last told makes it seek there
// exactly. It starts at the playhead, paused, with a play button and the time under the picture,
// and pauses whenever the disc preview comes on screen. Space plays and pauses; Play at the end of
// the file starts again from the item's In point.
//
// The player is the viewer's, lent for as long as this view shows: starting and ending an mpv
// handle costs the GUI thread far more than loading another file into one, and a view is made for
// every video selected (each batch of an import selects its last video).
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>

class QLabel;
class QToolButton;

namespace tamber {
class AppModel;
class Player;
}

namespace tamber::ui {

class VideoSurface;

class PlayerView : public QWidget {
    Q_OBJECT
public:
    // Smaller moves of playback are not written to the playhead; smaller moves of the playhead
    // do not make the player seek.
    static constexpr double writeBeyond = 0.001;
    static constexpr double seekBeyond = 0.08;

    PlayerView(AppModel& model, Player& player, std::filesystem::path file, double gain, QWidget* parent = nullptr);

    void setGain(double gain);
    void setPlaying(bool playing);
    bool playing() const { return playing_; }
    void togglePlaying() { setPlaying(!playing_); }
    // Where Play starts again once the file has played to its end (seconds of the file).
    void setInPoint(double seconds) { inPoint_ = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0; }

    Player* player() const { return &player_; }
    VideoSurface* surface() const { return surface_; }
    const std::filesystem::path& file() const { return file_; }
    // The last time the player told or the view sought to.
    double reported() const { return reported_; }

private:
    void heard(double time);
    void heardEnd();
    void followPlayhead();
    void showState();

    AppModel& model_;
    std::filesystem::path file_;
    Player& player_;
    VideoSurface* surface_;
    QToolButton* play_;
    QLabel* time_;
    bool playing_ = false;
    bool ended_ = false;
    double reported_ = 0;
    double inPoint_ = 0;
};

} // namespace tamber::ui
