#pragma once
// English names of languages, from Qt's copy of the Unicode locale data.
#include <optional>
#include <string>
#include <string_view>

namespace tamber {

// The English name for an ISO 639 code of two or three lower-case letters ("de", "deu" → German);
// none for a code the locale data does not know.
std::optional<std::string> englishLanguageName(std::string_view code);

} // namespace tamber
