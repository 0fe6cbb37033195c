/*
 * Splits a time into whole seconds and a remaining fraction, then prints one of three layouts,
 * chosen by whether a frame rate is given and whether the time reaches an hour.
 */
#include "model/FormatTime.h"

#include "model/Checked.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tamber {

std::string formatTime(double seconds, std::optional<double> frames) {
    // The negated test also catches NaN, for which every ordered comparison is false.
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    auto whole = checkedInt<std::int64_t>(seconds, 0);
    // 3723 seconds give 1 hour, 62 % 60 = 2 minutes and 3 seconds.
    long long hours = whole / 3600, minutes = whole / 60 % 60, secs = whole % 60;
    char text[64];
    if (frames) {
        auto frame = checkedInt<std::int64_t>((seconds - double(whole)) * *frames, 0);
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld", hours, minutes, secs,
                      (long long)(frame < 0 ? 0 : frame));
    } else if (hours == 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, secs);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, secs);
    }
    return text;
}

} // namespace tamber
