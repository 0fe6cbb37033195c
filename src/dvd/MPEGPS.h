#pragma once
// Pack-level pieces of the MPEG-2 program stream (ISO/IEC 13818-1) that every DVD stream writer
// shares: the sub-picture packer and the VOB multiplexer.
#include "model/ByteWriter.h"
#include "udf/DiscSector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tamber::MPEGPS {

constexpr size_t packSize = discSectorBytes;

// The 14-byte pack header: 00 00 01 BA, the clock reference (33-bit base at 90 kHz, 9-bit
// extension at 27 MHz), the multiplex rate in units of 50 bytes/s, and no stuffing.
std::array<std::uint8_t, 14> packHeader(std::uint64_t scr, std::uint32_t ext, std::uint32_t muxRate);

// A 33-bit time stamp in the 5-byte PES layout; the marker supplies the 4-bit prefix and the
// first marker bit (0x21 for a PTS alone, 0x31/0x11 for PTS and DTS).
std::array<std::uint8_t, 5> ptsBytes(std::uint64_t stamp, std::uint8_t marker);

// The 33-bit clock reference base of the pack header starting at `pack` (at least 10 bytes).
std::uint64_t scr(const std::uint8_t* pack);

// The full clock reference in 27 MHz ticks (base × 300 + extension) of the pack header at
// `offset`, or none when no MPEG-2 pack header starts there.
std::optional<std::uint64_t> scr27(const Bytes& buffer, size_t offset);

} // namespace tamber::MPEGPS
