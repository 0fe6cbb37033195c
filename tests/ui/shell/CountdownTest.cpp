/*
 * Plays the start screen's countdown by hand, without a timer. start() arms it, and each tick()
 * stands for one second and answers wait, open or over. tick() is told afresh whether a project is
 * open, so that can block the opening even after a valid start.
 */
#include "ui/shell/CountdownLogic.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(Countdown, CountsTenSecondsThenOpens) {
    Countdown countdown;
    countdown.start(true, true);
    std::vector<int> shown{countdown.left()};
    // Nine ticks take the value from 10 down to 1 and must all answer wait. The tenth, after the
    // loop, is the one that opens.
    for (int second = 1; second < 10; ++second) {
        ASSERT_EQ(countdown.tick(false, true), Countdown::Tick::wait);
        shown.push_back(countdown.left());
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(countdown.tick(false, true), Countdown::Tick::open);
    EXPECT_FALSE(countdown.counting());
    // A further tick answers over, so open is not reported a second time.
    EXPECT_EQ(countdown.tick(false, true), Countdown::Tick::over);
}

TEST(Countdown, WhatKeepsItFromOpening) {
    struct Case {
        const char* name;
        bool launchCountdown, hasLast, projectOpen;
        int stopAtTick; // 0: never stopped
    };
    const Case cases[] = {
        {"after a close", false, true, false, 0},
        {"no recent project", true, false, false, 0},
        {"a project already open", true, true, true, 0},
        {"typed into at tick 3", true, true, false, 3},
    };
    for (const Case& c : cases) {
        Countdown countdown;
        countdown.start(c.launchCountdown, c.hasLast);
        bool opened = false;
        // Twelve ticks go past the ten of a full count, so a late opening would be caught too.
        for (int tick = 1; tick <= 12; ++tick) {
            // The stop comes before the tick of that number: with 3, two ticks have counted.
            if (tick == c.stopAtTick) countdown.stop();
            opened |= countdown.tick(c.projectOpen, c.hasLast) == Countdown::Tick::open;
        }
        EXPECT_FALSE(opened) << c.name;
        EXPECT_FALSE(countdown.counting()) << c.name;
    }
}

TEST(Countdown, StartingAfreshCountsFromTenAgain) {
    Countdown countdown;
    countdown.start(true, true);
    countdown.tick(false, true);
    countdown.tick(false, true);
    countdown.start(true, true);
    EXPECT_EQ(countdown.left(), 10);
    EXPECT_TRUE(countdown.counting());
}

} // namespace
} // namespace tamber
