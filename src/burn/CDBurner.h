#pragma once
// Burning a Video CD's bin and cue image: cdrdao writes it, then every track is read back and
// compared with the bin.
#include "burn/BurnRequest.h"
#include "platform/Burner.h"

#include <filesystem>
#include <vector>

namespace tamber {

class JobContext;

namespace CDBurner {

// Burns the image on the CD burner chosen from `drives` (`burner` when it can), reads each track
// back and compares it with the bin; the disc is ejected after. The drive goes into `burned` once
// chosen. Throws BuildError with the user's sentence; the image is never changed.
void burn(const std::filesystem::path& cue, const std::optional<std::string>& burner, JobContext& ctx,
          const std::vector<Burner>& drives, BurnResult& burned);

} // namespace CDBurner
} // namespace tamber
