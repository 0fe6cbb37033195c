#pragma once
// The time the disc simulator lives by: a clock and timers. The program runs them on Qt's event
// loop; tests drive a fake that moves time by hand, so a 30 s time-out takes no time to test.
#include <functional>

namespace tamber {

class SimulatorTime {
public:
    virtual ~SimulatorTime() = default;
    // Seconds on a clock that never goes back.
    virtual double now() const = 0;
    // Runs `work` once `seconds` from now; the number returned cancels it.
    virtual int after(double seconds, std::function<void()> work) = 0;
    // Runs `work` every `seconds` until cancelled.
    virtual int every(double seconds, std::function<void()> work) = 0;
    // Cancels a timer; an unknown or finished one is ignored.
    virtual void cancel(int timer) = 0;
};

// The longest wait a timer takes, in seconds: Qt's timers count milliseconds in an int. A menu
// time-out beyond it (or "inf" read from a file) never fires.
inline constexpr double longestWait = 2'000'000;

} // namespace tamber
