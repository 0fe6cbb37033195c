/*
 * Turns numbers into text through std::to_chars, which ignores the locale, and builds the rough
 * time and size phrases on top.
 */
#include "model/Numbers.h"

#include <charconv>
#include <algorithm>
#include <cmath>

namespace tamber {

std::string fixed(double value, int decimals) {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string shortest(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0.0";
    std::string text(buffer, end);
    // Whole values come out bare, so 3 becomes "3.0"; "1e+20", inf and nan stay as they are.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string roughTime(double seconds) {
    // The negated test also catches NaN; 90 seconds is 1.5 minutes, which rounds to "about 2 min".
    if (!(seconds >= 90)) return "under 2 min";
    if (seconds < 3600) return "about " + std::to_string(std::llround(seconds / 60)) + " min";
    return "about " + fixed(seconds / 3600, 1) + " hours";
}

std::string roughSize(std::int64_t bytes) {
    if (bytes > 999'999'999) return fixed(double(bytes) / 1e9, 1) + " GB";
    return std::to_string(std::max<std::int64_t>(bytes / 1'000'000, 1)) + " MB";
}

} // namespace tamber
