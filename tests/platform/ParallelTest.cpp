/*
 * Observes forEachAtOnce from inside its callbacks: the pieces raise atomic counters as they run,
 * and the test reads them once the call has returned or thrown. One test checks that each index
 * runs once and how many pieces overlap, the other how an exception from a piece reaches the
 * caller.
 */
#include "platform/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace tamber;

TEST(Parallel, EveryPieceRunsOnceWithinTheLanes) {
    struct Case {
        std::size_t count, lanes;
    } cases[] = {{0, 4}, {1, 4}, {5, 1}, {5, 3}, {3, 8}, {40, 0}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> runs(c.count);
        std::atomic<int> running = 0, most = 0;
        forEachAtOnce(c.count, c.lanes, [&](std::size_t i) {
            const int now = ++running;
            // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends
            // once now is stored or is no longer larger.
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            ++runs[i];
            --running;
        });
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << c.count << " pieces, piece " << i;
        // Zero lanes count as one, so the 40 pieces of the last case must not overlap.
        EXPECT_LE(most, int(std::max<std::size_t>(c.lanes, 1))) << c.count << " pieces on " << c.lanes;
    }
}

TEST(Parallel, TheFirstFailureReachesTheCallerAfterTheOthersEnd) {
    for (std::size_t lanes : {1, 4}) {
        std::atomic<int> ended = 0, started = 0;
        try {
            forEachAtOnce(100, lanes, [&](std::size_t i) {
                ++started;
                if (i == 2) throw std::runtime_error("piece 2 failed");
                ++ended;
            });
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "piece 2 failed");
        }
        EXPECT_EQ(ended + 1, started) << lanes; // every piece begun has ended when the caller hears of it
        if (lanes == 1) {
            EXPECT_EQ(started, 3); // and the rest are left out
        }
    }
}
