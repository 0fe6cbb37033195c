/*
 * Decodes big-endian numbers, lengths and strings from a byte span. The reads all go through
 * bytes, which tests the bounds before it moves the cursor, so a failed read changes nothing.
 * Methods that read a count first and then reject it put the cursor back themselves.
 */
#include "photoshop/Reader.h"

#include "model/Utf8.h"
#include "photoshop/PSDError.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tamber {

Reader::Reader(std::span<const std::uint8_t> data, std::int64_t pos) : data_(data) { seek(pos); }

std::span<const std::uint8_t> Reader::bytes(std::int64_t n) {
    if (n < 0 || n > left()) throw PSDError::damaged();
    auto out = data_.subspan(std::size_t(pos_), std::size_t(n));
    pos_ += n;
    return out;
}

std::uint64_t Reader::bigEndian(int count) {
    std::uint64_t value = 0;
    for (std::uint8_t b : bytes(count)) value = value << 8 | b;
    return value;
}

std::uint8_t Reader::u8() { return std::uint8_t(bigEndian(1)); }
std::uint16_t Reader::u16() { return std::uint16_t(bigEndian(2)); }
std::int16_t Reader::i16() { return std::int16_t(bigEndian(2)); }
std::int32_t Reader::i32() { return std::int32_t(std::uint32_t(bigEndian(4))); }
std::uint32_t Reader::u32() { return std::uint32_t(bigEndian(4)); }
std::uint64_t Reader::u64() { return bigEndian(8); }
double Reader::f64() { return std::bit_cast<double>(bigEndian(8)); }

// The value is compared while still unsigned, so a 64-bit length with its top bit set cannot turn
// negative. It is held against the whole size, not what is left, so reading that many bytes can
// still throw.
std::int64_t Reader::length(bool big) {
    const std::int64_t start = pos_;
    const std::uint64_t value = big ? u64() : u32();
    if (value > std::uint64_t(size())) {
        pos_ = start;
        throw PSDError::damaged();
    }
    return std::int64_t(value);
}

std::string Reader::str(std::int64_t n) {
    auto raw = bytes(n);
    return repairUtf8({reinterpret_cast<const char*>(raw.data()), raw.size()});
}

void Reader::skip(std::int64_t n) { bytes(n); }

std::string Reader::unicode() {
    const std::int64_t start = pos_;
    const std::uint32_t count = u32();
    if (std::int64_t(count) > left() / 2) {
        pos_ = start;
        throw PSDError::damaged();
    }
    auto raw = bytes(std::int64_t(count) * 2);
    std::string text;
    for (std::size_t i = 0; i < raw.size(); i += 2) {
        const char32_t unit = char32_t(raw[i]) << 8 | raw[i + 1];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < raw.size()) {
            const char32_t low = char32_t(raw[i + 2]) << 8 | raw[i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner becomes U+FFFD, and the unit after it is read on its
        // own.
        appendUtf8(text, unit >= 0xD800 && unit < 0xE000 ? char32_t(0xFFFD) : unit);
    }
    const auto first = text.find_first_not_of('\0');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of('\0') - first + 1);
}

void Reader::seek(std::int64_t pos) {
    if (pos < 0 || pos > size()) throw PSDError::damaged();
    pos_ = pos;
}

// The span still starts at the first byte, so offsets mean the same in both readers. An end before
// the cursor gives a reader with nothing left.
Reader Reader::upTo(std::int64_t end) const {
    const std::int64_t stop = std::clamp<std::int64_t>(end, pos_, size());
    return Reader(data_.first(std::size_t(stop)), pos_);
}

} // namespace tamber
