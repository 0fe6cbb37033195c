#pragma once
// The disc preview's player: plays a copy of the project the way the built disc behaves (First
// Play, menus with a lit button, time-outs, moving backgrounds and music, titles with their
// trims, chapters, playlists, Play All, end actions, Resume, sound and subtitle streams and the
// Blu-ray pop-up menu) without building anything. Headless: the views observe `changed` and read
// the state; the players and the time are handed in, so tests drive both by hand.
//
// Main thread only. Every timer and player callback holds the simulator weakly (QPointer) and
// does nothing once it is gone.
#include "model/Project.h"
#include "platform/Player.h"
#include "preview/SimulatorTime.h"
#include "render/ArrowKeys.h"
#include "subtitles/Subtitles.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

class DiscSimulator : public QObject {
    Q_OBJECT
public:
    // What the player shows.
    struct Screen {
        enum class Kind { stopped, menu, media };
        Kind kind = Kind::stopped;
        UUID id;
        static Screen stopped() { return {}; }
        static Screen menu(UUID id) { return {Kind::menu, id}; }
        static Screen media(UUID id) { return {Kind::media, id}; }
        bool operator==(const Screen&) const = default;
    };

    // One player per role: the title, a menu's moving background, menu or slideshow music, and a
    // sound track that is a file of its own.
    struct Players {
        std::unique_ptr<Player> title;
        std::unique_ptr<Player> background;
        std::unique_ptr<Player> music;
        std::unique_ptr<Player> sound;
    };

    struct PlaylistPlace {
        UUID id;
        int index = 0;
        bool operator==(const PlaylistPlace&) const = default;
    };

    struct ResumePoint {
        UUID media;
        double at = 0;
        bool playAll = false;
        std::optional<PlaylistPlace> playlist;
    };

    struct PopUpEntry {
        std::string label;
        std::function<void()> action;
    };

    // The look subtitles are drawn with before any track chose one.
    static Subtitles::Look startingLook();
    // The message's wording of "Stopped".
    static constexpr const char* stoppedMessage = "Stopped. Press Menu or Title to carry on.";

    DiscSimulator(Project project, Players players, SimulatorTime& time, QObject* parent = nullptr);
    ~DiscSimulator() override;

    // ---- state and lifecycle
    void insertDisc();
    void perform(const PlayTarget& target, std::optional<UUID> from = std::nullopt);
    void showMenu(const UUID& id);
    void play(const UUID& id, int chapter, std::optional<double> at = std::nullopt);
    void stopAll();
    // The remote's Stop: everything stops and the stopped screen says how to carry on.
    void stop();
    void saveResume();
    void togglePause();

    // ---- keys on menus and chapters
    void press(Direction direction);
    void enter();
    void number(int n);
    void skip(bool forward);
    // The remote's Menu and Title keys: remembers the title for Resume, then shows the first menu.
    void menuKey();

    // ---- streams and the pop-up menu
    void audioKey();
    void subtitleKey();
    void popUpKey();
    void popUpMove(Direction direction);
    void popUpEnter();
    std::vector<std::vector<Subtitles::Run>> subtitleLines() const;
    std::vector<PopUpEntry> popUpEntries();
    std::vector<std::string> soundNames(const MediaItem& item) const;

    // ---- published state
    const Screen& screen() const { return screen_; }
    const std::optional<UUID>& selected() const { return selected_; }
    bool activated() const { return activated_; }
    bool paused() const { return paused_; }
    const std::string& message() const { return message_; }
    double clock() const { return clock_; }
    int sound() const { return sound_; }
    std::optional<int> subtitles() const { return subtitles_; }
    const Subtitles::Look& subtitleLook() const { return subtitleLook_; }
    bool popUp() const { return popUp_; }
    int popUpSelected() const { return popUpSelected_; }
    // The views write these two.
    void setSelected(std::optional<UUID> id);
    void setPopUpSelected(int index);

    // ---- other state the views and tests read
    const Project& project() const { return project_; }
    const std::optional<UUID>& lastMenu() const { return lastMenu_; }
    bool playingAll() const { return playAll_; }
    const std::optional<PlaylistPlace>& playlist() const { return playlist_; }
    const std::optional<ResumePoint>& resumePoint() const { return resumePoint_; }

signals:
    // After any published value changed.
    void changed();

private:
    // By value: the player callback that calls it holds the id, and stopAll() clears that callback.
    void finished(UUID id);
    void startStreams(const MediaItem& item, double t);
    void loadCues(const MediaItem& item);
    void setSound(const MediaItem& item, double t);
    void showBackground(const DiscMenu& menu);
    void startTimeout(const DiscMenu& menu);
    void tick();
    void slideTick(const UUID& id);
    const MediaItem* playingItem() const;
    const DiscMenu* shownMenu() const;

    template <typename T>
    void publish(T& field, T value) {
        if (field == value) return;
        field = std::move(value);
        emit changed();
    }

    Project project_;
    Players players_;
    SimulatorTime& time_;

    Screen screen_;
    std::optional<UUID> selected_;
    bool activated_ = false;
    bool paused_ = false;
    std::string message_;
    double clock_ = 0;
    int sound_ = 0;
    std::optional<int> subtitles_;
    Subtitles::Look subtitleLook_ = startingLook();
    bool popUp_ = false;
    int popUpSelected_ = 0;

    std::optional<UUID> lastMenu_;
    bool playAll_ = false;
    std::optional<PlaylistPlace> playlist_;
    std::optional<ResumePoint> resumePoint_;
    std::optional<int> timeoutTimer_;
    std::optional<int> slideTimer_;
    int timeObserver_ = 0;
    double slideStart_ = 0;
    double slideOffset_ = 0;
    std::optional<int> chosenSound_;
    std::optional<int> chosenSubtitles_;
    std::vector<Subtitles::Cue> cues_;
};

} // namespace tamber
