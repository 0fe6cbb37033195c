// The one worker queue: a pool of width one runs its items in order, one at a time, and
// cancelling drops what has not started.
#include "platform/WorkPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

using namespace tamber;

TEST(WorkPool, WidthOneRunsItemsInOrderOneAtATime) {
    WorkPool queue(1);
    std::vector<int> order;
    std::atomic<int> inside = 0;
    std::atomic<int> most = 0;
    for (int i = 0; i < 50; ++i)
        queue.async([&, i] {
            most = std::max(most.load(), ++inside);
            order.push_back(i);
            --inside;
        });
    queue.wait();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[size_t(i)], i);
    EXPECT_EQ(most, 1);
}

TEST(WorkPool, CancelDropsItemsNotYetStarted) {
    WorkPool queue(1);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> begun;
    std::atomic<int> ran = 0;
    queue.async([&] {
        begun.set_value();
        gate.wait();
        ++ran;
    });
    for (int i = 0; i < 5; ++i) queue.async([&] { ++ran; });
    begun.get_future().wait();
    queue.cancel();
    release.set_value();
    queue.wait();
    EXPECT_EQ(ran, 1);
    queue.async([&] { ++ran; });
    queue.wait();
    EXPECT_EQ(ran, 2);
}

// While a precedence lives, a pool that gives way starts none of its queued items but one put
// first, which runs at once; the rest start once the precedence ends. A pool that does not give
// way takes no notice, and cancelling a held pool lets its workers go.
TEST(WorkPool, APoolThatGivesWayHoldsItsQueueWhileAPrecedenceLives) {
    WorkPool held(1), other(1);
    held.giveWay();
    std::atomic<int> queuedRan = 0;
    {
        WorkPool::Precedence ahead;
        for (int i = 0; i < 3; ++i) held.async([&] { ++queuedRan; });
        std::promise<void> firstRan;
        held.asyncFirst([&] { firstRan.set_value(); });
        firstRan.get_future().wait();
        std::promise<void> otherRan;
        other.async([&] { otherRan.set_value(); });
        otherRan.get_future().wait();
        EXPECT_EQ(queuedRan, 0);
    }
    held.wait();
    EXPECT_EQ(queuedRan, 3);

    WorkPool::Precedence again;
    held.async([&] { ++queuedRan; });
    held.cancel();
    held.wait();
    EXPECT_EQ(queuedRan, 3);
}
