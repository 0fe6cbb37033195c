// The program's simulator time on Qt's event loop.
#include "preview/QtSimulatorTime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <limits>

using namespace tamber;

namespace {

// Qt's timers fire while events are processed, so a plain sleep would run none of them.
void pump(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(QtSimulatorTime, TimersFireCancelAndRefuseEndlessWaits) {
    QtSimulatorTime time;
    int once = 0, repeated = 0, cancelled = 0, endless = 0, nested = 0;
    time.after(0.02, [&] {
        ++once;
        // Work may start timers of its own.
        time.after(0.01, [&] { ++nested; });
    });
    const int every = time.every(0.02, [&] { ++repeated; });
    const int gone = time.after(0.05, [&] { ++cancelled; });
    time.cancel(gone);
    // An id that was never handed out must be ignored.
    time.cancel(12345);
    time.after(std::numeric_limits<double>::infinity(), [&] { ++endless; });
    time.after(longestWait * 2, [&] { ++endless; });
    const double start = time.now();
    // 0.3 s has room for about 15 repeats of 0.02 s; asking for just 5 allows for a busy machine.
    pump(0.3);
    time.cancel(every);
    // Taken after the cancel, so the next 0.1 s must add nothing.
    const int counted = repeated;
    pump(0.1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(nested, 1);
    EXPECT_GE(counted, 5);
    EXPECT_EQ(repeated, counted);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(endless, 0);
    // The two pumps, 0.3 s and 0.1 s, add up to 0.4.
    EXPECT_GE(time.now() - start, 0.4);
}
