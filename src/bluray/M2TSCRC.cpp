#include "bluray/M2TS.h"

#include <array>

namespace tamber::M2TS {

namespace {

// The register's next value for each top byte, so the CRC takes one step per byte.
constexpr std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = r & 0x80000000 ? r << 1 ^ 0x04C11DB7 : r << 1;
        t[i] = r;
    }
    return t;
}();

} // namespace

std::uint32_t crc32mpeg(const std::uint8_t* data, size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) crc = crc << 8 ^ table[(crc >> 24 ^ data[i]) & 0xFF];
    return crc;
}

} // namespace tamber::M2TS
