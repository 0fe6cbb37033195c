#pragma once
// Text that children write is not always valid UTF-8 (file names in another encoding, cut-off
// multibyte characters); everything we show or log must be.
#include <string>
#include <string_view>

namespace tamber {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string repairUtf8(std::string_view bytes);

// The code points of the bytes, each invalid sequence read as U+FFFD.
std::u32string decodeUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t c);

// A to Z made a to z, every other byte (and so every multibyte character) left alone, whatever
// the locale: for file extensions, names compared without case and the words tools print.
std::string lowerAscii(std::string text);

} // namespace tamber
