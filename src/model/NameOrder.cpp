#include "model/NameOrder.h"

#include "model/Utf8.h"

namespace tamber {

namespace {

// Upper case to lower case for the scripts names are mostly written in (Latin, Greek, Cyrillic),
// by table rather than by the locale.
char32_t folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0xC0) return c;
    if (c <= 0xDE && c != 0xD7) return c + 32;                          // À … Þ
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return oddPairs ? (c % 2 == 1 ? c + 1 : c) : (c % 2 == 0 ? c + 1 : c); // Ā ā … Ž ž
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;           // Α … Ϋ
    if (c >= 0x410 && c <= 0x42F) return c + 32;                         // А … Я
    if (c >= 0x400 && c <= 0x40F) return c + 80;                         // Ѐ … Џ
    return c;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The digit run from `at` compared by value: leading zeros skipped, then the longer run is the
// larger number, then the first differing digit decides.
int compareNumbers(const std::u32string& a, std::size_t& i, const std::u32string& b, std::size_t& j) {
    while (i < a.size() && a[i] == U'0') ++i;
    while (j < b.size() && b[j] == U'0') ++j;
    std::size_t endA = i;
    std::size_t endB = j;
    while (endA < a.size() && isDigit(a[endA])) ++endA;
    while (endB < b.size() && isDigit(b[endB])) ++endB;
    int order = 0;
    if (endA - i != endB - j) {
        order = endA - i < endB - j ? -1 : 1;
    } else {
        for (std::size_t k = 0; k < endA - i && order == 0; ++k)
            if (a[i + k] != b[j + k]) order = a[i + k] < b[j + k] ? -1 : 1;
    }
    i = endA;
    j = endB;
    return order;
}

} // namespace

int compareNames(std::string_view left, std::string_view right) {
    const std::u32string a = decodeUtf8(left);
    const std::u32string b = decodeUtf8(right);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            if (const int order = compareNumbers(a, i, b, j)) return order;
            continue;
        }
        const char32_t x = folded(a[i]);
        const char32_t y = folded(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

} // namespace tamber
