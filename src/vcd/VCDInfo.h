#pragma once
// INFO.VCD and ENTRIES.VCD: the two one-sector information files of a Video CD 2.0 disc, in its
// VCD directory. Big-endian throughout.
#include "model/ByteWriter.h"
#include "model/Project.h"
#include "vcd/VCDLayout.h"

#include <string>
#include <vector>

namespace tamber::VCDAuthor {

// The 2048 bytes of INFO.VCD. highestListID is the largest list id the play sequence
// descriptors assign (not their count: with a stopping First Play the ids start at 2).
Bytes infoVCD(const Project& project, const std::string& label, const std::vector<Track>& tracks,
              const std::vector<Segment>& segments, long long psdSize, int highestListID, int segStart);

// The 2048 bytes of ENTRIES.VCD: the count of the whole list, then its first 500 entries.
Bytes entriesVCD(const std::vector<EntryPoint>& entries);

} // namespace tamber::VCDAuthor
