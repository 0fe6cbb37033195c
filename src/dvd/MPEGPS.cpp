/*
 * Writes the clock and time stamp fields of MPEG-2 pack and PES headers and reads the clock back
 * from a finished pack, so the shifts of the writing and reading functions must mirror each other.
 */
#include "dvd/MPEGPS.h"

namespace tamber::MPEGPS {

std::array<std::uint8_t, 14> packHeader(std::uint64_t scr, std::uint32_t ext, std::uint32_t muxRate) {
    scr &= 0x1FFFFFFFFull;
    ext &= 0x1FF;
    muxRate &= 0x3FFFFF;
    return {
        0x00, 0x00, 0x01, 0xBA,
        std::uint8_t(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03)),
        std::uint8_t(scr >> 20),
        std::uint8_t(((scr >> 12) & 0xF8) | 0x04 | ((scr >> 13) & 0x03)),
        std::uint8_t(scr >> 5),
        std::uint8_t(((scr << 3) & 0xF8) | 0x04 | ((ext >> 7) & 0x03)),
        std::uint8_t(((ext << 1) & 0xFE) | 0x01),
        std::uint8_t(muxRate >> 14),
        std::uint8_t(muxRate >> 6),
        std::uint8_t(((muxRate << 2) & 0xFC) | 0x03),
        0xF8,
    };
}

std::array<std::uint8_t, 5> ptsBytes(std::uint64_t stamp, std::uint8_t marker) {
    // The marker bits between the pieces stay set: stamp 90000 (one second) with marker 0x21 gives
    // 21 00 05 BF 21.
    return {
        std::uint8_t(marker | ((stamp >> 29) & 0x0E)),
        std::uint8_t(stamp >> 22),
        std::uint8_t(((stamp >> 14) & 0xFE) | 0x01),
        std::uint8_t(stamp >> 7),
        std::uint8_t(((stamp << 1) & 0xFE) | 0x01),
    };
}

std::uint64_t scr(const std::uint8_t* p) {
    const std::uint64_t b4 = p[4], b5 = p[5], b6 = p[6], b7 = p[7], b8 = p[8];
    return ((b4 >> 3) & 0x07) << 30 | (b4 & 0x03) << 28 | b5 << 20 | (b6 >> 3) << 15 | (b6 & 0x03) << 13 |
           b7 << 5 | b8 >> 3;
}

std::optional<std::uint64_t> scr27(const Bytes& buffer, size_t offset) {
    // Testing the offset first keeps the unsigned subtraction from wrapping.
    if (offset > buffer.size() || buffer.size() - offset < 10) return std::nullopt;
    const std::uint8_t* p = buffer.data() + offset;
    // An MPEG-1 pack has the same start code, but its fifth byte begins with 0010 and so falls
    // below 0x40.
    if (p[0] != 0x00 || p[1] != 0x00 || p[2] != 0x01 || p[3] != 0xBA || p[4] < 0x40) return std::nullopt;
    const std::uint64_t ext = std::uint64_t(p[8] & 0x03) << 7 | p[9] >> 1;
    return scr(p) * 300 + ext;
}

} // namespace tamber::MPEGPS
