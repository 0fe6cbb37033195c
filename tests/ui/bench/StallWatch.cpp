#include "ui/bench/StallWatch.h"

#include "support/ThreadTimes.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace tamber::uitest {

namespace {

std::chrono::milliseconds inMilliseconds(std::chrono::nanoseconds span) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(span);
}

} // namespace

Stall longestStall(const std::function<void()>& block) {
    // Every tick of a precise 1 ms timer is a turn of the loop; what the thread did between two
    // ticks is split into its own work, its wait for a processor (left out: that is the machine's
    // load) and the rest, when it was blocked.
    test::ThreadTimes last = test::ThreadTimes::now();
    test::ThreadSpan longest;
    const auto turned = [&] {
        const test::ThreadTimes now = test::ThreadTimes::now();
        const test::ThreadSpan turn = test::between(last, now);
        longest.wall = std::max(longest.wall, turn.wall);
        longest.cpu = std::max(longest.cpu, turn.cpu);
        longest.blocked = std::max(longest.blocked, turn.blocked);
        last = now;
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, turned);
    tick.start();
    block();
    turned();
    const Stall stall{inMilliseconds(longest.cpu), inMilliseconds(longest.blocked), inMilliseconds(longest.wall)};
    std::printf("stall watch: longest turn %lld ms own CPU, %lld ms blocked, %lld ms wall-clock\n",
                static_cast<long long>(stall.cpu.count()), static_cast<long long>(stall.blocked.count()),
                static_cast<long long>(stall.wall.count()));
    return stall;
}

::testing::AssertionResult turnsUnder(const Stall& stall, std::chrono::milliseconds limit) {
    if (stall.cpu < limit && stall.blocked < limit) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the GUI thread held a turn of its event loop: " << stall.cpu.count()
                                         << " ms own CPU, " << stall.blocked.count() << " ms blocked (limit "
                                         << limit.count() << " ms each; " << stall.wall.count() << " ms wall-clock)";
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
