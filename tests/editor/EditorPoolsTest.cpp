// The windows' pools belong to the editor controller: its priority setting reaches them, and
// quitting with lookups in flight drops the ones still waiting, joins the one that runs before the
// controller is gone, and hands no late answer to anyone.
#include "editor/EditorPools.h"

#include "AppModelTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <memory>
#include <thread>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

int threads() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST(EditorPools, TakeTheControllersOnePrioritySetting) {
    struct Row {
        std::optional<Priority> set;
        Priority expected;
    };
    for (const Row& row : {Row{std::nullopt, Priority::Lookup}, Row{Priority::Caller, Priority::Caller},
                           Row{Priority::Build, Priority::Build}}) {
        AppModel::Setup setup;
        if (row.set) setup.poolPriority = *row.set;
        AppModel model(setup);
        EXPECT_EQ(model.pools().priority(), row.expected);
    }
}

TEST(EditorPools, QuittingWithLookupsInFlightDropsTheWaitingAndJoinsTheRunning) {
    const int threadsBefore = threads();
    auto model = std::make_unique<AppModel>();
    EditorPools& pools = model->pools();

    std::latch started(1);   // the running lookup has begun
    std::latch dropped(1);   // the waiting lookups were let go without running
    std::latch release(1);   // the running lookup may end
    std::atomic<bool> ended = false;
    std::atomic<int> waitingRan = 0;
    int answers = 0;

    // Two lookups run at once: both block until released, so the third waits behind them.
    for (int i = 0; i < 2; ++i) {
        pools.lookUp(
            model->poster(),
            [&, first = i == 0] {
                if (first) started.count_down();
                release.wait();
                ended = true;
                return 1;
            },
            [&](int) { ++answers; });
    }
    // The third's only token goes with its work: dropping the work unrun lets the others end.
    std::shared_ptr<void> token(nullptr, [&](void*) { dropped.count_down(); });
    pools.lookUp(
        model->poster(),
        [&waitingRan, token = std::move(token)] {
            ++waitingRan;
            return 2;
        },
        [&](int) { ++answers; });
    started.wait();
    std::thread releaser([&] {
        dropped.wait();
        release.count_down();
    });

    model.reset();
    releaser.join();

    EXPECT_TRUE(ended) << "the running lookups ended before the controller was gone";
    EXPECT_EQ(waitingRan, 0);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0) << "no answer reaches a controller that has gone";
    EXPECT_EQ(threads(), threadsBefore);
}

} // namespace
