#pragma once
// Numbers written into ffmpeg arguments, filter graphs, cache texts and log lines. Never through
// the C locale: under German settings printf would write "12,500", which ffmpeg reads as
// something else entirely.
#include <string>

namespace tamber {

// The value with exactly that many decimals, rounded as C's printf rounds ("%.3f").
std::string fixed(double value, int decimals);

// The shortest decimal text that reads back to the same value, with at least one digit after
// the point (12.5, 3.0, 0.0).
std::string shortest(double value);

} // namespace tamber
