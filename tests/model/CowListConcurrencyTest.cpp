// Copies of one list on different threads: each changes its own copy while the others read and
// drop theirs. Run under ThreadSanitizer by .ci/run, where a change made in place without the
// other owners' reads ordered before it is reported as a race.
#include "model/CowList.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tamber {
namespace {

TEST(CowListConcurrency, CopiesChangedOnTheirOwnThreads) {
    for (int round = 0; round < 200; ++round) {
        CowList<std::string> shared{"a", "b", "c"};
        std::vector<std::thread> threads;
        std::vector<size_t> sizes(4);
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([copy = shared, t, &sizes]() mutable {
                size_t letters = 0;
                for (const std::string& item : copy) letters += item.size();
                copy.push_back(std::string(size_t(t) + 1, 'x'));
                copy[0] = "changed";
                sizes[size_t(t)] = letters + copy.size();
            });
        }
        // The original drops its hold while the copies work; the last owner changes in place.
        shared = CowList<std::string>();
        for (auto& thread : threads) thread.join();
        for (size_t size : sizes) EXPECT_EQ(size, 3u + 4u);
    }
}

TEST(CowListConcurrency, LastOwnerChangesInPlaceAfterTheOthersRead) {
    for (int round = 0; round < 200; ++round) {
        CowList<int> mine{1, 2, 3};
        CowList<int> theirs = mine;
        std::thread reader([held = std::move(theirs)]() mutable {
            int sum = 0;
            for (int v : held) sum += v;
            EXPECT_EQ(sum, 6);
            held = CowList<int>();  // the reads above come before mine's change
        });
        for (int i = 0; i < 100; ++i) mine[0] = i;  // may change in place once the reader let go
        reader.join();
        EXPECT_EQ(mine[0], 99);
    }
}

} // namespace
} // namespace tamber
