/*
 * Keeps each running QTimer in a map under a number that is never handed out twice by counting up.
 * Both kinds of timer pass through start; a single shot leaves the map as it fires, a repeating
 * one on cancel.
 */
#include "preview/QtSimulatorTime.h"

#include <algorithm>
#include <cmath>

namespace tamber {

double QtSimulatorTime::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

int QtSimulatorTime::after(double seconds, std::function<void()> work) {
    return start(seconds, false, std::move(work));
}

int QtSimulatorTime::every(double seconds, std::function<void()> work) {
    return start(seconds, true, std::move(work));
}

int QtSimulatorTime::start(double seconds, bool repeat, std::function<void()> work) {
    const int id = next_++;
    // The caller still gets a number, which cancel then ignores as unknown.
    if (!std::isfinite(seconds) || seconds > longestWait) return id;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    // Negative waits become 0, which fires on the next pass of the event loop.
    timer->setInterval(int(std::lround(std::max(0.0, seconds) * 1000)));
    QObject::connect(timer.get(), &QTimer::timeout, [this, id, repeat, work = std::move(work)] {
        // A single shot is gone before its work runs, so the work may start timers of its own.
        if (!repeat) {
            auto done = timers_.find(id);
            if (done == timers_.end()) return;
            auto keep = std::move(done->second);
            timers_.erase(done);
            // The timer is still emitting its signal here, so deletion must wait for the event
            // loop.
            keep.release()->deleteLater();
        }
        work();
    });
    timer->start();
    timers_.emplace(id, std::move(timer));
    return id;
}

void QtSimulatorTime::cancel(int timer) {
    auto found = timers_.find(timer);
    if (found == timers_.end()) return;
    found->second->stop();
    // Work may cancel its own repeating timer, so this too defers deletion.
    found->second.release()->deleteLater();
    timers_.erase(found);
}

} // namespace tamber
