/*
 * Runs a DiscSimulator without real playback or waiting. FakeRig hands four fake players and a
 * FakeTime to a simulator and keeps plain pointers to the players, which the simulator then owns,
 * so they are valid only while it exists. What the simulator asks for lands in the players' public
 * fields for a test to read. A test answers by setting a position or by calling tell() or end(),
 * which run the simulator's callbacks. Timers run inside advance(), so a position set by hand is
 * noticed once time moves.
 */
#pragma once
// A player that records what the simulator asks of it, and time that moves only when a test
// says so.
#include "platform/Player.h"
#include "preview/DiscSimulator.h"
#include "preview/SimulatorTime.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace tamber::test {

class FakePlayer final : public Player {
public:
    std::optional<Load> loaded;
    bool paused = false;
    bool muted = false;
    double volume = 1;
    std::optional<int> stream;
    double at = NAN;
    int loads = 0;

    // A new file forgets the sound stream chosen for the last one; mute and volume stay as they
    // were.
    void load(const Load& request) override {
        loaded = request;
        paused = request.paused;
        at = request.start;
        stream.reset();
        ++loads;
    }
    void unload() override {
        loaded.reset();
        at = NAN;
        paused = false;
    }
    void setPaused(bool p) override { paused = p; }
    void seek(double seconds) override { at = seconds; }
    void setMuted(bool m) override { muted = m; }
    void setVolume(double v) override { volume = v; }
    void setSoundStream(int s) override { stream = s; }
    double position() const override { return at; }
    bool hasFile() const override { return loaded.has_value(); }

    // The file reports its time as it plays.
    void tell(double seconds) {
        at = seconds;
        if (timeChanged) timeChanged(seconds);
    }
    // The file plays to its end.
    void end() {
        if (finished) finished();
    }
};

class FakeTime final : public SimulatorTime {
public:
    double now() const override { return now_; }
    int after(double seconds, std::function<void()> work) override { return add(seconds, 0, std::move(work)); }
    int every(double seconds, std::function<void()> work) override { return add(seconds, seconds, std::move(work)); }
    void cancel(int timer) override { timers_.erase(timer); }

    // Moves time on, running every timer that falls due on the way, in time order.
    void advance(double seconds) {
        const double until = now_ + seconds;
        for (;;) {
            auto next = timers_.end();
            // The search starts afresh after each timer, since its work may add or cancel others.
            // On a tie the lower id wins, and the small margin absorbs rounding in summed repeats.
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= until + 1e-9 && (next == timers_.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers_.end()) break;
            now_ = std::max(now_, next->second.due);
            // Copied, and the timer moved on or erased before the call, so the work may cancel its
            // own timer.
            auto work = next->second.work;
            if (next->second.repeat > 0) next->second.due += next->second.repeat;
            else timers_.erase(next);
            work();
        }
        now_ = until;
    }
    std::size_t pending() const { return timers_.size(); }

private:
    struct Timer {
        double due;
        double repeat;
        std::function<void()> work;
    };
    int add(double seconds, double repeat, std::function<void()> work) {
        const int id = next_++;
        // A refused wait still gets an id, which cancel() accepts and ignores.
        if (std::isfinite(seconds) && seconds <= longestWait) timers_[id] = {now_ + seconds, repeat, std::move(work)};
        return id;
    }
    std::map<int, Timer> timers_;
    double now_ = 0;
    int next_ = 1;
};

// A simulator over fake players and fake time; the fakes stay reachable.
struct FakeRig {
    // Declared before sim and so destroyed after it, as the simulator refers to it.
    FakeTime time;
    FakePlayer* title = nullptr;
    FakePlayer* background = nullptr;
    FakePlayer* music = nullptr;
    FakePlayer* sound = nullptr;
    std::unique_ptr<DiscSimulator> sim;

    explicit FakeRig(Project project) {
        DiscSimulator::Players players;
        players.title = std::make_unique<FakePlayer>();
        players.background = std::make_unique<FakePlayer>();
        players.music = std::make_unique<FakePlayer>();
        players.sound = std::make_unique<FakePlayer>();
        title = static_cast<FakePlayer*>(players.title.get());
        background = static_cast<FakePlayer*>(players.background.get());
        music = static_cast<FakePlayer*>(players.music.get());
        sound = static_cast<FakePlayer*>(players.sound.get());
        sim = std::make_unique<DiscSimulator>(std::move(project), std::move(players), time);
    }
};

} // namespace tamber::test
