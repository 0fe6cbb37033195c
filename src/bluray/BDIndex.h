#pragma once
// index.bdmv: the disc's entry points (First Playback, Top Menu, the titles) as movie-object
// numbers, with the 4K disc's extension block.
#include "model/ByteWriter.h"

#include <optional>
#include <vector>

namespace tamber::BDFiles {

// The bytes of index.bdmv. Without a Top Menu object its entry names object 0xFFFF.
Bytes index(int firstPlayObject, std::optional<int> topMenuObject, const std::vector<int>& titleObjects, bool uhd,
            bool hdr10, int rateCode);

// The 36-byte extension data of a 4K disc's index: disc type, 4K content, SDR or HDR10.
Bytes uhdExtension(bool hdr10);

} // namespace tamber::BDFiles
