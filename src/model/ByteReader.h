#pragma once
// Reading back the big-endian binary files we write (IFO, VOB packs, BDMV files, Video CD
// records). A file read back from a disc may be cut short or damaged, so no field is ever read
// from outside its bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tamber {

// The unsigned big-endian integer of `count` bytes (0 to 8) at `offset`; none when they do not
// all lie inside the bytes. Eight bytes above 2^63 − 1 read as negative.
std::optional<std::int64_t> readBigEndian(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                          std::int64_t count);

// One file read whole. A read outside it marks the file as cut short and gives a neutral value,
// so a reader of many fields tests once at the end.
class ByteReader {
public:
    // None when the file cannot be read or is not a plain file.
    static std::optional<ByteReader> open(const std::filesystem::path& file);
    explicit ByteReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Big-endian unsigned of 1 to 8 bytes; 0 (and marked) outside the file or for another count.
    std::int64_t number(std::int64_t offset, std::int64_t count);
    // Printable ASCII, NUL as a space, anything else "?", trimmed of spaces; "" (and marked) outside.
    std::string text(std::int64_t offset, std::int64_t count);

    std::int64_t size() const { return std::int64_t(bytes_.size()); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    bool cutShort() const { return cutShort_; }

private:
    std::vector<std::uint8_t> bytes_;
    bool cutShort_ = false;
};

} // namespace tamber
