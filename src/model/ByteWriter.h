#pragma once
// The one byte assembler of every binary format we write (IFO, navigation packs, sub-pictures,
// UDF and ISO structures, BDMV files, VCD information files). Integer fields keep only the low
// bits that fit; callers own the ranges.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tamber {

using Bytes = std::vector<std::uint8_t>;

struct ByteWriter {
    Bytes data;

    size_t size() const { return data.size(); }

    void u8(std::int64_t v) { data.push_back(std::uint8_t(v)); }
    void u16(std::int64_t v) { put(std::uint64_t(v), 2, true); }
    void u24(std::int64_t v) { put(std::uint64_t(v), 3, true); }
    void u32(std::int64_t v) { put(std::uint64_t(v), 4, true); }
    void u64(std::int64_t v) { put(std::uint64_t(v), 8, true); }
    void le16(std::int64_t v) { put(std::uint64_t(v), 2, false); }
    void le32(std::int64_t v) { put(std::uint64_t(v), 4, false); }
    void le64(std::int64_t v) { put(std::uint64_t(v), 8, false); }

    // Exactly n bytes: the text's first n UTF-8 bytes, then the pad byte.
    void ascii(std::string_view text, size_t n, std::uint8_t pad = 0);
    void bytes(const Bytes& block) { data.insert(data.end(), block.begin(), block.end()); }
    void bytes(const std::uint8_t* p, size_t n) { data.insert(data.end(), p, p + n); }
    void zeros(size_t n) { data.insert(data.end(), n, 0); }

    void pad(size_t to) {
        if (data.size() < to) data.resize(to, 0);
    }
    void align(size_t boundary) {
        if (size_t r = data.size() % boundary) data.resize(data.size() + boundary - r, 0);
    }

    // Patches bytes already written (lengths and checksums known only at the end).
    void set16(size_t offset, std::int64_t v) {
        data[offset] = std::uint8_t(v >> 8);
        data[offset + 1] = std::uint8_t(v);
    }
    void setLE16(size_t offset, std::int64_t v) {
        data[offset] = std::uint8_t(v);
        data[offset + 1] = std::uint8_t(v >> 8);
    }
    void set32(size_t offset, std::int64_t v) {
        for (int i = 0; i < 4; ++i) data[offset + size_t(i)] = std::uint8_t(std::uint64_t(v) >> (24 - 8 * i));
    }
    void setLE32(size_t offset, std::int64_t v) {
        for (int i = 0; i < 4; ++i) data[offset + size_t(i)] = std::uint8_t(std::uint64_t(v) >> (8 * i));
    }

private:
    void put(std::uint64_t v, int width, bool bigEndian) {
        for (int i = 0; i < width; ++i) {
            int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            data.push_back(std::uint8_t(v >> shift));
        }
    }
};

// The four-byte DVD time code: BCD hours, minutes, seconds, frames; the frames byte carries
// the rate flag (0x40 for 25 frames per second, 0xC0 for 30).
std::array<std::uint8_t, 4> dvdTime(double seconds, bool pal);

} // namespace tamber
