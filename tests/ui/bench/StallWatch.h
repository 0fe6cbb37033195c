#pragma once
// The stall watch: what the GUI thread did in its longest turns of the event loop while a block
// ran. Slow work belongs on a worker and a window never waits on one; a window that keeps to
// that holds its own processor time and its blocked time per turn low, however busy the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace tamber::uitest {

// The longest of each figure over the turns of the event loop while a block ran (the block's own
// time is one turn when it never lets the loop turn).
struct Stall {
    std::chrono::milliseconds cpu{};      // the GUI thread's own processor time
    std::chrono::milliseconds blocked{};  // neither running nor waiting for a processor: a lock, a wait, the disk
    std::chrono::milliseconds wall{};     // the wall-clock gap, other programs' load included: a figure only
};

// Runs the block on the GUI thread and returns its longest turns; prints the figures.
Stall longestStall(const std::function<void()>& block);

// Whether no turn ran the GUI thread, nor held it blocked, for `limit` or longer.
::testing::AssertionResult turnsUnder(const Stall& stall, std::chrono::milliseconds limit);

// Turns the event loop until the condition holds or the limit passes; false on the limit.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace tamber::uitest
