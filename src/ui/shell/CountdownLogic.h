#pragma once
// The start screen's offer of the last project: ten seconds counted down once a second, then the
// project opens by itself. Whoever owns the clock calls tick() once a second; anything the user
// does on the screen calls stop(), and a stopped countdown stays stopped until it is started
// afresh. Only the first start screen after launch counts: the editor controller's
// launchCountdown ends with the first open or close.
#include <optional>

namespace tamber {

class Countdown {
public:
    static constexpr int seconds = 10;

    enum class Tick { wait, open, over };

    // Starts afresh: counting when the countdown may run and there is a project to offer.
    void start(bool launchCountdown, bool hasLast) {
        counting_ = launchCountdown && hasLast;
        left_ = seconds;
    }
    void stop() { counting_ = false; }

    // One second has passed. `open` once the time is up with no project open yet; the countdown
    // has stopped by then. `over` when it is not counting (any more).
    Tick tick(bool projectOpen, bool hasLast) {
        if (!counting_) return Tick::over;
        if (left_ > 0) --left_;
        if (left_ > 0) return Tick::wait;
        counting_ = false;
        return !projectOpen && hasLast ? Tick::open : Tick::over;
    }

    bool counting() const { return counting_; }
    int left() const { return left_; }

private:
    bool counting_ = false;
    int left_ = seconds;
};

} // namespace tamber
