#pragma once
// The small word forms every message shares.
#include <cstdint>
#include <string>
#include <string_view>

namespace tamber {

// "1 file", "3 files": the word takes an s unless the count is one.
std::string plural(std::int64_t count, std::string_view word);
// "1 file is", "3 files are": the count before whichever form fits it.
std::string plural(std::int64_t count, std::string_view one, std::string_view many);
// The text in straight double quotes, as messages name things: "Main". It takes a std::string so
// that it, not std::quoted, is the match an unqualified call finds.
std::string quoted(const std::string& text);

} // namespace tamber
