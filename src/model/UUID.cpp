/*
 * Draws random identifiers and converts identifiers to and from text. Parsing and writing share
 * one order, high nibble first from byte 0, so parsing what text() wrote gives back the same
 * sixteen bytes. The generator is seeded at a thread's first draw.
 */
#include "model/UUID.h"

#include <random>

namespace tamber {

namespace {

std::mt19937_64& generator() {
    // One generator per thread, seeded with 256 bits from the system: draws need no lock and
    // two threads never share a sequence.
    thread_local std::mt19937_64 g = [] {
        std::random_device rd;
        std::seed_seq seed{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seed);
    }();
    return g;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

} // namespace

UUID UUID::random() {
    std::array<std::uint8_t, 16> b{};
    std::uint64_t hi = generator()(), lo = generator()();
    for (int i = 0; i < 8; ++i) {
        // Highest byte first: the shift runs from 56 down to 0, so hi fills bytes 0 to 7 and lo
        // bytes 8 to 15.
        b[size_t(i)] = std::uint8_t(hi >> (56 - 8 * i));
        b[size_t(8 + i)] = std::uint8_t(lo >> (56 - 8 * i));
    }
    b[6] = std::uint8_t((b[6] & 0x0F) | 0x40); // version 4
    b[8] = std::uint8_t((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    return UUID(b);
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::array<std::uint8_t, 16> b{};
    size_t nibble = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        int d = hexDigit(text[i]);
        if (d < 0) return std::nullopt;
        // An even nibble is the high half: "E6" stores 0xE0, then ors in 6. 36 characters less 4
        // hyphens make 32 nibbles, so the index ends at 15.
        b[nibble / 2] = std::uint8_t(b[nibble / 2] | (nibble % 2 ? d : d << 4));
        ++nibble;
    }
    return UUID(b);
}

std::string UUID::text() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        // Breaks before these bytes fall at text positions 8, 13, 18 and 23, where parse demands
        // them.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += digits[bytes_[i] >> 4];
        s += digits[bytes_[i] & 0x0F];
    }
    return s;
}

} // namespace tamber
