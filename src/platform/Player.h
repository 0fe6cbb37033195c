#pragma once
// One media player as the disc preview drives it: one file at a time, played from a start to an
// optional end, looped between two points or as a whole, paused, sought, muted, with one of the
// file's sound streams chosen. MpvPlayer is the real one; tests drive fakes.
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

    // Replaces what was loaded. A file that cannot be played shows nothing and never finishes.
    virtual void load(const Load& request) = 0;
    // Empties the player.
    virtual void unload() = 0;
    virtual void setPaused(bool paused) = 0;
    // Moves to a time of the file, exactly.
    virtual void seek(double seconds) = 0;
    virtual void setMuted(bool muted) = 0;
    // The sound stream at this position among the file's sound streams (0 the first), once the
    // file has loaded and only when it has that many.
    virtual void setSoundStream(int stream) = 0;
    // Seconds of the file; NaN when nothing plays or the time is not known yet.
    virtual double position() const = 0;
    virtual bool hasFile() const = 0;

    // Called once when the file last loaded plays to its end (never for one replaced, emptied or
    // unplayable).
    std::function<void()> finished;
};

} // namespace tamber
