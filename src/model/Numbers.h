#pragma once
// Numbers written into ffmpeg arguments, filter graphs, cache texts and log lines. Never through
// the C locale: under German settings printf would write "12,500", which ffmpeg reads as
// something else entirely.
#include <cstdint>
#include <string>

namespace tamber {

// The value with exactly that many decimals, rounded as C's printf rounds ("%.3f").
std::string fixed(double value, int decimals);

// The shortest decimal text that reads back to the same value, with at least one digit after
// the point (12.5, 3.0, 0.0).
std::string shortest(double value);

// The build estimate's rough time: "under 2 min", "about 12 min", "about 1.5 hours".
std::string roughTime(double seconds);

// The build estimate's rough size: "1.0 GB" above 999,999,999 bytes, else whole megabytes (at
// least 1): "999 MB".
std::string roughSize(std::int64_t bytes);

} // namespace tamber
