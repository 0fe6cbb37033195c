#pragma once
// The error-detection code on its own, for tests against published vectors.
#include <cstddef>
#include <cstdint>

namespace tamber::CDSector {

// The EDC of n bytes (no final inversion), as stored least significant byte first.
std::uint32_t edc(const std::uint8_t* bytes, std::size_t n);

} // namespace tamber::CDSector
