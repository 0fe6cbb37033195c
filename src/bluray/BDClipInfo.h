#pragma once
// Clip information (".clpi"): a clip's sequence and programme facts and the entry-point map that
// lets a player start anywhere in it.
#include "bluray/BDStream.h"
#include "bluray/M2TS.h"
#include "model/ByteWriter.h"

#include <vector>

namespace tamber::BDFiles {

// The bytes of a clip information file. Times are 45 kHz; the recording rate is in bytes per second.
Bytes clipInfo(const M2TSInfo& info, const std::vector<BDStream>& streams, std::int64_t start45, std::int64_t end45,
               std::int64_t recordingRate, bool uhd);

} // namespace tamber::BDFiles
