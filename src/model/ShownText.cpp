#include "model/ShownText.h"

namespace tamber {

namespace {

// A byte that continues a multibyte character rather than starting one.
bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char byte : utf8) count += continues(byte) ? 0 : 1;
    return count;
}

std::string_view firstCharacters(std::string_view utf8, std::size_t most) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (continues(utf8[i])) continue;
        if (count == most) return utf8.substr(0, i);
        ++count;
    }
    return utf8;
}

} // namespace tamber
