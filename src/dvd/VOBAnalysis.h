#pragma once
// Reads one encoded DVD program stream (titles and menus as the encoder writes them, with a
// navigation pack already at the head of each video object unit) into its VOBUs.
#include "dvd/VOBStream.h"

#include <filesystem>

namespace tamber::MPEGPS {

// Streams the file in 1 MiB reads; throws VOBError for a file that is no DVD program stream
// or has no navigation packs, and the system's error when it cannot be read.
VOBStream analyze(const std::filesystem::path& file, int vobID, std::int64_t frameTicks);

} // namespace tamber::MPEGPS
