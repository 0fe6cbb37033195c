/*
 * Samples the calling thread's processor time, run-queue wait and wall clock, and splits the span
 * between two samples into running, queued and blocked time. Both samples must come from the same
 * thread, because the first two figures are counted per thread.
 */
#include "support/ThreadTimes.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace tamber::test {

namespace {

std::chrono::nanoseconds ownProcessorTime() {
    timespec t{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return {};
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The second field of the thread's schedstat: nanoseconds spent runnable on a run queue.
std::chrono::nanoseconds runQueueWait() {
    const std::string file = "/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/schedstat";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return {};
    text[n] = '\0';
    char* end = nullptr;
    // Reads past the first field and leaves end behind it: "500 20 3" gives 20.
    std::strtoull(text, &end, 10);
    const unsigned long long waited = std::strtoull(end, nullptr, 10);
    return std::chrono::nanoseconds(waited);
}

} // namespace

ThreadTimes ThreadTimes::now() {
    ThreadTimes times;
    times.queued = runQueueWait();
    times.cpu = ownProcessorTime();
    times.wall = std::chrono::steady_clock::now();
    return times;
}

ThreadSpan between(const ThreadTimes& from, const ThreadTimes& to) {
    ThreadSpan span;
    span.wall = to.wall - from.wall;
    span.cpu = to.cpu - from.cpu;
    span.queued = to.queued - from.queued;
    // The clocks are read one after another and may disagree slightly: a wall time of 10 with 9
    // running and 2 queued gives 0, not -1.
    span.blocked = std::max(std::chrono::nanoseconds{}, span.wall - span.cpu - span.queued);
    return span;
}

} // namespace tamber::test
