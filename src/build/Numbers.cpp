/*
 * Formats doubles with std::to_chars into stack buffers, falling back to a plain zero text when
 * the digits do not fit.
 */
#include "build/Numbers.h"

#include <charconv>
#include <cmath>

namespace tamber {

std::string fixed(double value, int decimals) {
    // The largest double has 309 integer digits; with sign and point that leaves room for 89
    // decimals.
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
    // 3 comes out as "3" and becomes "3.0"; 1e+20 has an exponent and stays, as do inf and nan.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

} // namespace tamber
