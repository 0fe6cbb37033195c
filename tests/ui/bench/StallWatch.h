#pragma once
// The stall watch: how long the GUI thread went without turning its event loop while a block
// ran. Slow work belongs on a worker; a window that waits on it holds this figure low.
#include <chrono>
#include <functional>

namespace tamber::uitest {

// Runs the block on the GUI thread and returns the longest gap between two turns of its event
// loop, the block's own time included when it never lets the loop turn. Time the thread spent
// runnable but waiting for a processor (another process's load) is left out where Linux says.
std::chrono::milliseconds longestStall(const std::function<void()>& block);

// Turns the event loop until the condition holds or the limit passes; false on the limit.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace tamber::uitest
