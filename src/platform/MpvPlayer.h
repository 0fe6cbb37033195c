#pragma once
// A Player on libmpv: one mpv handle per role, without configuration files, scripts, key
// bindings or on-screen controls, idle between files and seeking exactly. Pictures go to the
// null output until a view asks for them with setPictureSize: the handle then draws through
// libmpv's software renderer, off the main thread, and `picture` hands each frame over.
//
// Events arrive through libmpv's wakeup callback, which posts to the thread that made the
// player (the main thread); there they are drained without waiting. Main thread only.
#include "platform/MainThread.h"
#include "platform/Player.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct mpv_handle;
struct mpv_event;

namespace tamber {

class MpvPictures;

class MpvPlayer final : public QObject, public Player {
    Q_OBJECT
public:
    // The disc's title and background stretch their picture over the view, as a player fills the
    // screen; the editor's viewer keeps the file's shape; a moving preview on a menu covers its
    // frame and cuts off what lies beyond, as the built disc draws it.
    enum class Role { title, background, music, sound, viewer, menuPreview };

    // `audioOutput` names mpv's sound output ("null" plays silently); empty lets mpv choose.
    // The title's player throws std::runtime_error with a sentence when libmpv cannot start;
    // the others start on their first file and, failing that, play nothing.
    explicit MpvPlayer(Role role, const std::string& audioOutput = {}, QObject* parent = nullptr);
    // One that draws pictures of that size from its start (see setPictureSize).
    MpvPlayer(Role role, const std::string& audioOutput, QSize pictureSize, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // Loads libmpv on a thread of its own, so the first player to start does not wait for it on
    // the GUI thread. The program's exit waits for that load to end. A file loaded into a player
    // (other than a title's) while it runs starts once it has ended.
    static void loadLibraryAhead();

    // Starts the handle once libmpv is open, on the thread that made the player: at once when it
    // is open now, otherwise after whichever load opens it; never opens the library itself.
    void startAhead() override;
    void load(const Load& request) override;
    void unload() override;
    void setPaused(bool paused) override;
    void seek(double seconds) override;
    void setMuted(bool muted) override;
    void setVolume(double volume) override;
    void setSoundStream(int stream) override;
    double position() const override { return position_; }
    bool hasFile() const override { return hasFile_; }

    // A property as mpv reports it ("2" for aid), or empty when it has none now.
    std::string property(const char* name) const;
    // How many seeks the player was asked for.
    int seeks() const { return seeks_; }

    // The size of the pictures wanted from now on (at most maxPictureWidth wide: a larger size
    // is scaled down); the first non-empty size switches the handle to drawing pictures, which
    // should happen before the first file is loaded, as a handle already started begins anew.
    Q_INVOKABLE void setPictureSize(QSize size);
    static constexpr int maxPictureWidth = 1280;
    // The width and height a wanted size is drawn at.
    static QSize pictureSizeFor(QSize wanted);
    // How many threads decode each file: one per core.
    static int decodingThreads();

signals:
    // A frame of the file now loaded at the size now wanted (frames drawn for an older size or
    // file never arrive); an empty picture when a new file starts or the player empties.
    void picture(const QImage& frame);

private:
    bool started();
    // While the load ahead runs: keeps the request for its end and returns true.
    bool loadAfterLibrary(const Load& request);
    // While the load ahead runs: keeps `then` to be called on the loading thread once it has
    // ended, and returns true; otherwise false.
    static bool afterLoadAhead(std::function<void()> then);
    // Keeps `then` to be called on the thread that opens libmpv once it has opened it, and returns
    // true; false when the library is open already.
    static bool afterLibraryOpens(std::function<void()> then);
    void drain();
    void handle(const mpv_event& event);
    void applySoundStream();
    void set(const char* name, const std::string& value);
    void command(std::initializer_list<const char*> args);
    void seekNow(double seconds);
    void startPictures();
    void newFile();
    void reportTime();
    // Ends the handle and its pictures on another thread.
    static void endLater(mpv_handle* mpv, MpvPictures* pictures);

    Role role_;
    std::string audioOutput_;
    mpv_handle* mpv_ = nullptr;
    bool muted_ = false;
    std::int64_t current_ = -1;   // playlist entry of the file last loaded
    std::int64_t starting_ = -1;  // playlist entry mpv started last
    bool loadedCurrent_ = false;  // that file has loaded
    bool hasFile_ = false;
    double position_ = 0;
    std::optional<int> wantedStream_;
    std::optional<double> pendingSeek_;  // asked for while the file was opening
    std::optional<Load> waitingForLibrary_;  // the file to load once libmpv has loaded
    double volume_ = 1;
    int seeks_ = 0;
    bool startAheadAsked_ = false;

    QSize pictureSize_;
    std::uint64_t generation_ = 0;
    std::unique_ptr<MpvPictures> pictures_;

    std::chrono::steady_clock::time_point lastTold_{};
    bool tellLater_ = false;  // a time held back by the rate limit, told when the limit allows

    MainThreadMailbox mailbox_{this};
};

} // namespace tamber
