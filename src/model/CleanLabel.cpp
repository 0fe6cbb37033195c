// The disc volume label rule. A volume label allows only A-Z, 0-9 and "_", so only the
// upper-case forms that are plain ASCII letters matter; every other user-perceived character
// becomes one "_".
#include "model/Project.h"

#include <cstdint>

namespace tamber {

namespace {

constexpr char32_t replacement = 0xFFFD;

std::u32string decodeUTF8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = std::uint8_t(text[i]);
        int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            out += replacement;
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = std::uint8_t(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (next & 0x3F);
        }
        out += ok ? c : replacement;
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

// Upper-casing, as far as it can yield ASCII letters: a-z, and the few characters whose full
// upper-case mapping starts with or is an ASCII letter. Everything else keeps a non-ASCII form.
std::u32string upperCased(const std::u32string& text) {
    std::u32string out;
    for (char32_t c : text) {
        if (c >= U'a' && c <= U'z') out += char32_t(c - 32);
        else if (c == 0x00DF) out += U"SS";              // sharp s
        else if (c == 0x0131) out += U"I";               // dotless i
        else if (c == 0x017F) out += U"S";               // long s
        else if (c == 0x0149) out += U"\u02BCN";         // n preceded by apostrophe
        else if (c == 0x01F0) out += U"J\u030C";         // j with caron
        else if (c == 0x1E96) out += U"H\u0331";
        else if (c == 0x1E97) out += U"T\u0308";
        else if (c == 0x1E98) out += U"W\u030A";
        else if (c == 0x1E99) out += U"Y\u030A";
        else if (c == 0x1E9A) out += U"A\u02BE";
        else if (c == 0xFB00) out += U"FF";              // Latin ligatures
        else if (c == 0xFB01) out += U"FI";
        else if (c == 0xFB02) out += U"FL";
        else if (c == 0xFB03) out += U"FFI";
        else if (c == 0xFB04) out += U"FFL";
        else if (c == 0xFB05 || c == 0xFB06) out += U"ST";
        else out += c;
    }
    return out;
}

// Characters that join the preceding one into a single user-perceived character: combining
// marks, joiners, variation selectors, emoji modifiers and tags.
bool extendsCluster(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || (c >= 0x0900 && c <= 0x0903) ||
           (c >= 0x093A && c <= 0x094F) || (c >= 0x0E31 && c <= 0x0E3A && c != 0x0E32 && c != 0x0E33) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           c == 0x200C || c == 0x200D || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0x3099 && c <= 0x309A) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Splits into user-perceived characters; each entry is one cluster.
std::vector<std::u32string> clusters(const std::u32string& text) {
    std::vector<std::u32string> list;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        bool joinsPrevious = !list.empty() && (extendsCluster(c) || (list.back().back() == 0x200D) ||
                                               (c == U'\n' && list.back() == U"\r") ||
                                               (isRegionalIndicator(c) && list.back().size() == 1 &&
                                                isRegionalIndicator(list.back().back())));
        if (joinsPrevious) list.back() += c;
        else list.push_back(std::u32string(1, c));
    }
    return list;
}

} // namespace

std::string Project::cleanLabel(std::string_view name) {
    std::string label;
    size_t count = 0;
    for (const std::u32string& cluster : clusters(upperCased(decodeUTF8(name)))) {
        if (count == 32) break;
        char32_t c = cluster.front();
        bool keep = cluster.size() == 1 && ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'));
        label += keep ? char(c) : '_';
        ++count;
    }
    return label.empty() ? "TAMBER" : label;
}

} // namespace tamber
