#pragma once
// Interactive-graphics display sets framed as the ".sup" segment stream the multiplexer reads:
// each segment behind "PG", its presentation and decoding times (90 kHz) and its length.
#include "bluray/IGEncoder.h"

#include <cstdint>
#include <vector>

namespace tamber::IGEncoder {

// One display set at time t. Segment s (from 0) decodes at t + s; the composition and the end
// segment are presented when the whole set has arrived (t + the number of segments), the others
// at their decoding time. Times keep their low 32 bits.
Bytes framed(const std::vector<Segment>& set, std::int64_t t);

} // namespace tamber::IGEncoder
