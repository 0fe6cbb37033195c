#pragma once
// The cue sheet beside a Video CD's bin file: the data track, then one MPEG track per video with
// its 150-sector pre-gap (INDEX 00) before its data (INDEX 01).
#include "vcd/VCDLayout.h"

#include <string>
#include <vector>

namespace tamber::VCDAuthor {

// The LSN as mm:ss:ff from the start of the bin file (no 150-sector disc offset).
std::string cueTime(int lsn);

// The whole sheet, each line ended by a line feed. binName is the image's file name.
std::string cueSheet(const std::string& binName, const std::vector<Track>& tracks);

} // namespace tamber::VCDAuthor
