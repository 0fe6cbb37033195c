/*
 * Repairs, decodes and encodes UTF-8 without ever failing on bad input. One validity check serves
 * both readers: repairUtf8 copies what passes it and replaces the rest, and decodeUtf8 decodes
 * only the repaired text, so it needs no checks of its own.
 */
#include "model/Utf8.h"

#include <cstdint>

namespace tamber {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// How many bytes of a well-formed sequence start at `at`; 0 when none does. Follows the table of
// well-formed byte sequences, so overlong forms and surrogates count as invalid.
size_t wellFormedLength(std::string_view s, size_t at) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The range allowed for the second byte. Four leads narrow it, which shuts out overlong forms
    // (E0, F0), surrogates (ED) and points above U+10FFFF (F4).
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read, or a cut-off character would be read past
    // the end.
    if (at + length > s.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

} // namespace

std::string repairUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = wellFormedLength(bytes, at);
        if (length == 0) {
            text += replacement;
            // Skips one byte only, so valid text right behind a bad lead survives: C3 41 gives
            // U+FFFD and "A". A cut-off E2 82 gives two U+FFFD.
            ++at;
            continue;
        }
        text.append(bytes.substr(at, length));
        at += length;
    }
    return text;
}

std::u32string decodeUtf8(std::string_view bytes) {
    const std::string text = repairUtf8(bytes);
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
        // runs 0x2, 0x82, 0x20AC.
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k) point = (point << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

} // namespace tamber
