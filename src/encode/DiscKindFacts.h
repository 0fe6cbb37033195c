#pragma once
// The numbers a disc kind sets for its pictures and sound, and how its encodes are made: the
// bit-rate plan, the title, menu and slideshow encodes and the copy-or-encode decision read them
// here instead of naming the kind. Each kind's folder fills them; the build passes them down.
#include "encode/EncoderSettings.h"

#include <cstdint>

namespace tamber {

struct DiscKindFacts {
    std::int64_t videoCeiling = 0;   // the highest video bit rate the kind's players take
    std::int64_t floorWithRate = 0;  // the lowest video rate when the project sets its own
    std::int64_t floorWithout = 0;   // the lowest video rate the plan shares out otherwise
    double muxOverhead = 1;          // multiplex bytes per byte of every stream
    std::int64_t lpcmRate = 0;       // uncompressed stereo sound; 0 when the kind has none
    std::int64_t subtitleRate = 0;   // one subtitle stream, bit/s
    bool fixedVideoRate = false;     // every title at the ceiling; no rates are shared out
    double encodeWork = 0.12;        // seconds of encoding per second of video, for the estimate
    EncoderSettings encoder;
};

} // namespace tamber
