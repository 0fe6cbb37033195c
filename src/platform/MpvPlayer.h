#pragma once
// A Player on libmpv: one mpv handle per role, without configuration files, scripts, key
// bindings or on-screen controls, idle between files and seeking exactly. No window until the
// preview window brings the render API: pictures go to the null output.
//
// Events arrive through libmpv's wakeup callback, which posts to the thread that made the
// player (the main thread); there they are drained without waiting. Main thread only.
#include "platform/Player.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>

struct mpv_handle;
struct mpv_event;

namespace tamber {

class MpvPlayer final : public QObject, public Player {
    Q_OBJECT
public:
    enum class Role { title, background, music, sound };

    // `audioOutput` names mpv's sound output ("null" plays silently); empty lets mpv choose.
    // The title's player throws std::runtime_error with a sentence when libmpv cannot start;
    // the others start on their first file and, failing that, play nothing.
    explicit MpvPlayer(Role role, const std::string& audioOutput = {}, QObject* parent = nullptr);
    ~MpvPlayer() override;

    void load(const Load& request) override;
    void unload() override;
    void setPaused(bool paused) override;
    void seek(double seconds) override;
    void setMuted(bool muted) override;
    void setSoundStream(int stream) override;
    double position() const override { return position_; }
    bool hasFile() const override { return hasFile_; }

    // A property as mpv reports it ("2" for aid), or empty when it has none now.
    std::string property(const char* name) const;

private:
    bool started();
    void drain();
    void handle(const mpv_event& event);
    void applySoundStream();
    void set(const char* name, const std::string& value);
    void command(std::initializer_list<const char*> args);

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
};

} // namespace tamber
