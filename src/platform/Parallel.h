#pragma once
// Independent pieces of work spread over a few threads.
#include <cstddef>
#include <functional>

namespace tamber {

// Runs work(i) for every i below count on up to `lanes` threads at once, the caller's among them,
// and returns when all have ended. When fewer threads can be started, those there do the rest.
// The first exception a piece throws is rethrown once every running piece has ended; pieces not
// begun by then are left out.
void forEachAtOnce(std::size_t count, std::size_t lanes, const std::function<void(std::size_t)>& work);

} // namespace tamber
