#pragma once
// Where the calling thread's time went: its own processor time, the time it was runnable but
// waited for a processor (another program's load), and the rest of the wall-clock time, when it
// was blocked (sleeping, waiting on a lock, another thread or the disk). Telling them apart lets a
// test hold the program to what it does itself, whatever else the machine is doing.
#include <chrono>

namespace tamber::test {

struct ThreadTimes {
    std::chrono::steady_clock::time_point wall;
    std::chrono::nanoseconds cpu{};     // CLOCK_THREAD_CPUTIME_ID
    std::chrono::nanoseconds queued{};  // run-queue wait from /proc/self/task/TID/schedstat; zero where Linux does not say

    // The calling thread's figures now.
    static ThreadTimes now();
};

// What one span of a thread's time was made of.
struct ThreadSpan {
    std::chrono::nanoseconds wall{};
    std::chrono::nanoseconds cpu{};
    std::chrono::nanoseconds queued{};
    std::chrono::nanoseconds blocked{};  // wall − cpu − queued, never below zero
};

ThreadSpan between(const ThreadTimes& from, const ThreadTimes& to);

} // namespace tamber::test
