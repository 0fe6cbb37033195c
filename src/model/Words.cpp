/*
 * Puts a count before its noun and text in quotes; only exactly 1 takes the singular, so 0 and
 * negative counts read as plural.
 */
#include "model/Words.h"

namespace tamber {

std::string plural(std::int64_t count, std::string_view word) {
    return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

std::string plural(std::int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace tamber
