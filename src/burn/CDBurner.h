#pragma once
// Burning a Video CD's bin and cue image: cdrdao writes it, then every track is read back and
// compared with the bin.
#include "platform/Burner.h"

#include <filesystem>
#include <vector>

namespace tamber {

class BuildContext;

namespace CDBurner {

// Burns the image on the CD burner chosen from `drives` (the context's `burner` when it can),
// reads each track back and compares it with the bin; the disc is ejected after. Throws
// BuildError with the user's sentence; the image is never changed.
void burn(const std::filesystem::path& cue, BuildContext& ctx, const std::vector<Burner>& drives);

} // namespace CDBurner
} // namespace tamber
