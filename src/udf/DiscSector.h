#pragma once
// The 2048-byte logical sector of DVD and Blu-ray media: the image, the DVD files, the checks and
// the burners all count in it. A CD's sectors are in vcd/CDSector.h.
#include <cstdint>

namespace tamber {

inline constexpr std::int64_t discSectorBytes = 2048;

} // namespace tamber
