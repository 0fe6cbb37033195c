#pragma once
// Times as the user reads them: "4:05", "1:02:03", or with a frame rate "01:02:03:12".
#include <optional>
#include <string>

namespace tamber {

// A negative or non-finite time counts as 0; the time is cut to whole seconds. Without a rate:
// minutes:seconds below an hour, hours:minutes:seconds from an hour on. With a rate: two-digit
// hours:minutes:seconds:frames, the frame being the fraction of the second times the rate.
std::string formatTime(double seconds, std::optional<double> frames = std::nullopt);

} // namespace tamber
