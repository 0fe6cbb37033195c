#include "ui/bench/StallWatch.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace tamber::uitest {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds longestStall(const std::function<void()>& block) {
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    const auto turned = [&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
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
