#pragma once
// Whole 2352-byte CD-ROM XA Mode 2 sectors, byte for byte as a Video CD's bin image stores them:
// sync, address, subheader, user data, EDC and (form 1) the P and Q parity of ECMA-130.
// Pure functions: the same arguments always give the same bytes, on any thread.
#include "model/ByteWriter.h"

#include <array>
#include <cstdint>

namespace tamber::CDSector {

inline constexpr int sectorBytes = 2352;
inline constexpr int form1Bytes = 2048;
inline constexpr int form2Bytes = 2324;

// A form-1 sector: up to 2048 payload bytes (the rest zero), EDC and parity.
Bytes form1(int lsn, const Bytes& data, std::uint8_t submode, std::uint8_t file, std::uint8_t channel);
// A form-2 sector: up to 2324 payload bytes (none: all zero) and EDC. The form-2 submode bit is
// always set.
Bytes form2(int lsn, const Bytes* data, std::uint8_t submode, std::uint8_t codingInfo, std::uint8_t file,
            std::uint8_t channel);
// Minutes, seconds and frames of lsn + 150 in BCD: the address a sector header carries.
std::array<std::uint8_t, 3> msfBCD(int lsn);

} // namespace tamber::CDSector
