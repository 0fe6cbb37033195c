#pragma once
// Independent questions asked side by side, their answers kept in the order they were asked, so
// that whatever is decided from them afterwards comes out as if they had been asked one by one.
#include "platform/Parallel.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <type_traits>
#include <vector>

namespace tamber {

// How many probes of media files run at once: one a core, at most eight. A probe mostly waits
// for the disk; more of them at once would only take turns reading it.
inline std::size_t probeLanes() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// answer(i) for every i below count on up to `lanes` threads, in the order of i however the
// answers arrive. Each answer is written by its own thread into a place of its own, and read
// only after every thread has ended. Every question is asked even when some throw; then the
// exception of the first in order is rethrown, as asking them one by one would have thrown it.
template <class Answer, class Ask>
std::vector<Answer> answersInOrder(std::size_t count, std::size_t lanes, const Ask& answer) {
    // The bits of a vector of bool share bytes, so two threads would write one byte at once.
    static_assert(!std::is_same_v<Answer, bool>, "answer with a type of its own, not bool");
    std::vector<Answer> answers(count);
    std::vector<std::exception_ptr> failures(count);
    forEachAtOnce(count, lanes, [&](std::size_t i) {
        try {
            answers[i] = answer(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return answers;
}

} // namespace tamber
