#pragma once
// Puts a menu's ready-made highlight packs into its encoded stream.
#include "model/ByteWriter.h"

#include <filesystem>
#include <vector>

namespace tamber::MPEGPS {

// Writes the source with the packs inserted after its first pack (the NAV pack). The inserted
// packs get clock references one pack time apart after the first pack's, and every later pack
// moves on by as many pack times, so the multiplex keeps its order in time.
void insertAfterFirstNav(const std::filesystem::path& source, const std::filesystem::path& destination,
                         const std::vector<Bytes>& packs);

} // namespace tamber::MPEGPS
