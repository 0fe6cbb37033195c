/*
 * Picks font names out of text-engine data by searching for markers, without parsing the whole
 * structure. `used` finds "/ResourceDict", reads the names in the "/FontSet" after it, then
 * collects the "/Font" numbers of the style runs before it; those numbers are positions in the
 * name list. Names are decoded by `string`, which also tells the scan where to go on.
 */
#include "photoshop/PSDFonts.h"

#include "model/Utf8.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace tamber::PSDFonts {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::optional<std::size_t> find(Bytes data, std::string_view text, std::size_t from) {
    if (text.empty() || from > data.size()) return std::nullopt;
    auto found = std::search(data.begin() + std::ptrdiff_t(from), data.end(), text.begin(), text.end(),
                             [](std::uint8_t a, char b) { return a == std::uint8_t(b); });
    if (found == data.end()) return std::nullopt;
    return std::size_t(found - data.begin());
}

bool isTrimmed(char32_t c) { return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x2028 || c == 0x2029; }

struct Literal {
    std::string text;
    std::size_t next = 0;
};

// A literal string from just after its opening parenthesis: a backslash stands for the byte
// after it, an unescaped ")" ends it. UTF-16 when it starts with FE FF, else ISO 8859-1.
Literal string(Bytes data, std::size_t at) {
    std::string raw;
    std::size_t i = at;
    // With no closing parenthesis this stays at the end of the data, which also ends the caller's
    // scan.
    std::size_t next = data.size();
    while (i < data.size()) {
        const std::uint8_t b = data[i];
        // Escapes are undone on the raw bytes before decoding, since either half of a UTF-16 unit
        // may equal a parenthesis or backslash. A lone backslash at the very end is kept as
        // itself.
        if (b == '\\' && i + 1 < data.size()) {
            raw.push_back(char(data[i + 1]));
            i += 2;
            continue;
        }
        if (b == ')') {
            next = i + 1;
            break;
        }
        raw.push_back(char(b));
        ++i;
    }
    std::u32string chars;
    if (raw.size() >= 2 && std::uint8_t(raw[0]) == 0xFE && std::uint8_t(raw[1]) == 0xFF) {
        for (std::size_t k = 2; k + 1 < raw.size(); k += 2) {
            const char32_t unit = char32_t(std::uint8_t(raw[k])) << 8 | std::uint8_t(raw[k + 1]);
            if (unit >= 0xD800 && unit < 0xDC00 && k + 3 < raw.size()) {
                const char32_t low = char32_t(std::uint8_t(raw[k + 2])) << 8 | std::uint8_t(raw[k + 3]);
                if (low >= 0xDC00 && low < 0xE000) {
                    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step skips the
                    // low half; a surrogate without its partner becomes U+FFFD below.
                    chars.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    k += 2;
                    continue;
                }
            }
            chars.push_back(unit >= 0xD800 && unit < 0xE000 ? char32_t(0xFFFD) : unit);
        }
    } else {
        for (char c : raw) chars.push_back(char32_t(std::uint8_t(c)));
    }
    while (!chars.empty() && isTrimmed(chars.back())) chars.pop_back();
    std::size_t first = 0;
    while (first < chars.size() && isTrimmed(chars[first])) ++first;
    Literal result{{}, next};
    for (std::size_t k = first; k < chars.size(); ++k) appendUtf8(result.text, chars[k]);
    return result;
}

// Empty names are kept, because an entry's position is the number the style runs refer to. Names
// are consumed whole, so a "]" inside one does not end the set.
std::vector<std::string> fontSet(Bytes data, std::size_t from) {
    std::vector<std::string> names;
    constexpr std::string_view marker = "/Name (";
    std::size_t i = from;
    while (i < data.size()) {
        if (data[i] == ']') break;
        if (data.size() - i >= marker.size() &&
            std::equal(marker.begin(), marker.end(), data.begin() + std::ptrdiff_t(i),
                       [](char a, std::uint8_t b) { return std::uint8_t(a) == b; })) {
            Literal name = string(data, i + marker.size());
            names.push_back(std::move(name.text));
            i = name.next;
            continue;
        }
        ++i;
    }
    return names;
}

std::vector<std::size_t> usedIndices(Bytes data, std::size_t resources) {
    std::vector<std::size_t> used;
    auto runs = find(data, "/StyleRun", 0);
    if (!runs) return used;
    std::size_t pos = *runs;
    while (pos < resources) {
        // The trailing space keeps "/FontSet" from matching; a hit past the start of the resources
        // belongs to no style run.
        auto font = find(data, "/Font ", pos);
        if (!font || *font >= resources) break;
        std::size_t i = *font + 6;
        std::size_t number = 0;
        int digits = 0;
        // Nine digits fit in 32 bits, so the number cannot overflow.
        while (i < data.size() && digits < 9 && data[i] >= '0' && data[i] <= '9') {
            number = number * 10 + (data[i] - '0');
            ++digits;
            ++i;
        }
        if (digits > 0 && std::find(used.begin(), used.end(), number) == used.end()) used.push_back(number);
        pos = i;
    }
    return used;
}

} // namespace

std::vector<std::string> used(std::span<const std::uint8_t> engineData) {
    const std::size_t resources = find(engineData, "/ResourceDict", 0).value_or(0);
    auto set = find(engineData, "/FontSet [", resources);
    if (!set) return {};
    // 10 is the length of "/FontSet [".
    const std::vector<std::string> fonts = fontSet(engineData, *set + 10);
    const std::vector<std::size_t> collected = usedIndices(engineData, resources);
    std::vector<std::size_t> indices;
    for (std::size_t index : collected)
        if (index < fonts.size()) indices.push_back(index);
    // Tests the collected numbers, not the valid ones: runs that name just unknown fonts give no
    // names, while no numbers at all means the whole set is taken.
    if (collected.empty())
        for (std::size_t index = 0; index < fonts.size(); ++index) indices.push_back(index);
    std::vector<std::string> names;
    for (std::size_t index : indices) {
        const std::string& name = fonts[index];
        if (name.empty() || name == "AdobeInvisFont") continue;
        // Different indices can carry the same name.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

} // namespace tamber::PSDFonts
