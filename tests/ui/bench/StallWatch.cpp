#include "ui/bench/StallWatch.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <fstream>

namespace tamber::uitest {

using Clock = std::chrono::steady_clock;

namespace {

// How long this thread has waited for a processor while runnable, from Linux's schedstat; zero
// where the system does not say.
std::chrono::nanoseconds waitedForProcessor() {
    std::ifstream in("/proc/thread-self/schedstat");
    long long running = 0, waiting = 0;
    if (!(in >> running >> waiting)) return {};
    return std::chrono::nanoseconds(waiting);
}

} // namespace

std::chrono::milliseconds longestStall(const std::function<void()>& block) {
    // A gap counts the thread's own work and its waits on files, locks and other threads, not
    // the time other processes of a busy machine held every processor.
    Clock::time_point last = Clock::now();
    std::chrono::nanoseconds lastWaited = waitedForProcessor();
    Clock::duration longest{};
    const auto turned = [&] {
        const auto now = Clock::now();
        const auto waited = waitedForProcessor();
        longest = std::max(longest, (now - last) - std::chrono::duration_cast<Clock::duration>(waited - lastWaited));
        last = now;
        lastWaited = waited;
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, turned);
    tick.start();
    block();
    turned();
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

} // namespace tamber::uitest
