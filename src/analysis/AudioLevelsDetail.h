#pragma once
// The kept envelopes, for tests.
#include <cstddef>

namespace tamber::AudioLevels {

// At most this many envelopes are kept; the next new one empties the store first.
constexpr std::size_t mostKept = 100;

std::size_t keptCount();

} // namespace tamber::AudioLevels
