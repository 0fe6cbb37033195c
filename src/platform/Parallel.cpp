/*
 * Lanes draw their next index from one shared atomic counter until it reaches count, so a slow
 * piece holds up only its own lane.
 */
#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tamber {

void forEachAtOnce(std::size_t count, std::size_t lanes, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next = 0;
    std::mutex failureLock;
    std::exception_ptr failure;
    auto lane = [&] {
        for (std::size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
                // Moves the counter to the end, so no lane takes a further piece; those already
                // running still finish.
                next = count;
            }
        }
    };
    std::vector<std::thread> helpers;
    // The caller is a lane too: count 3 with lanes 8 starts two helpers.
    try {
        while (helpers.size() + 1 < std::min(count, lanes)) helpers.emplace_back(lane);
    } catch (const std::system_error&) {
        // Fewer helpers than asked for: the lanes there take the rest.
    }
    lane();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace tamber
