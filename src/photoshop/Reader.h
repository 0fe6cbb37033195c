#pragma once
// One cursor over a Photoshop file's bytes. Every read that would pass the end throws
// PSDError::damaged and leaves the cursor where it was. Bounds are tested as n <= size - pos,
// which cannot overflow the way pos + n can with a length read from the file.
#include <cstdint>
#include <span>
#include <string>

namespace tamber {

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data, std::int64_t pos = 0);

    std::span<const std::uint8_t> bytes(std::int64_t n);
    std::uint8_t u8();
    std::uint16_t u16();
    std::int16_t i16();
    std::int32_t i32();
    std::uint32_t u32();
    std::uint64_t u64();
    double f64();
    // A section or block length: 8 bytes in a PSB file, else 4; never beyond the file's size.
    std::int64_t length(bool big);
    // n bytes as UTF-8, invalid sequences replaced.
    std::string str(std::int64_t n);
    void skip(std::int64_t n);
    // A 4-byte count of UTF-16 code units and the big-endian units, NULs trimmed from both ends.
    std::string unicode();

    // Moves to an offset inside the file (the end included).
    void seek(std::int64_t pos);
    std::int64_t pos() const { return pos_; }
    std::int64_t size() const { return std::int64_t(data_.size()); }
    std::int64_t left() const { return size() - pos_; }
    // The same bytes up to `end` (at most the file's end), for a decoder that must stay in its block.
    Reader upTo(std::int64_t end) const;

private:
    std::uint64_t bigEndian(int count);

    std::span<const std::uint8_t> data_;
    std::int64_t pos_ = 0;
};

} // namespace tamber
