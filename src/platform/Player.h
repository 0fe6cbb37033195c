#pragma once
// One media player as the disc preview and the editor's viewer drive it: one file at a time,
// played from a start to an optional end, looped between two points or as a whole, paused,
// sought, muted or turned down, with one of the file's sound streams chosen, telling the time as
// it plays. MpvPlayer is the real one; tests drive fakes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

namespace tamber {

class Player {
public:
    struct Load {
        explicit Load(std::filesystem::path file, double start = 0) : file(std::move(file)), start(start) {}

        std::filesystem::path file;
        double start = 0;                                // seconds of the file
        std::optional<double> end;                       // none: the file's end
        std::optional<std::pair<double, double>> loop;   // played over and over between the two
        bool loopFile = false;                           // the whole file over and over
        bool paused = false;                             // loaded and held at start
    };

    virtual ~Player() = default;
    // Makes ready on an idle turn what the first file's load would otherwise set up before
    // playing it (a player's handle), so that load costs no more than any later one. Nothing for
    // a player with nothing to ready.
    virtual void startAhead() {}

    // Replaces what was loaded. A file that cannot be played shows nothing and never finishes.
    virtual void load(const Load& request) = 0;
    // Empties the player.
    virtual void unload() = 0;
    virtual void setPaused(bool paused) = 0;
    // Moves to a time of the file, exactly.
    virtual void seek(double seconds) = 0;
    virtual void setMuted(bool muted) = 0;
    // Loudness of the sound, 0 (silent) … 1 (as recorded).
    virtual void setVolume(double volume) = 0;
    // The sound stream at this position among the file's sound streams (0 the first), once the
    // file has loaded and only when it has that many.
    virtual void setSoundStream(int stream) = 0;
    // Seconds of the file; NaN when nothing plays or the time is not known yet.
    virtual double position() const = 0;
    virtual bool hasFile() const = 0;

    // Called once when the file last loaded plays to its end (never for one replaced, emptied or
    // unplayable).
    std::function<void()> finished;
    // Called with the playing time in seconds of the file as it moves, at most 25 times a second;
    // never with a time that is not finite.
    std::function<void(double)> timeChanged;

    // The volume that plays a sound raised or lowered by `gain` dB: 10^(gain / 20), never above 1.
    // A gain that is not a number plays as recorded.
    static double volumeFor(double gain) {
        if (std::isnan(gain)) return 1;
        return std::min(std::pow(10.0, gain / 20), 1.0);
    }
};

} // namespace tamber
