#pragma once
// Burning the image a build made, and logging every attempt. The burn request says which burner:
// a Video CD's cue sheet goes to the CD burner, a DVD-9 with its layer break to the double-layer
// burner, every other image to tamber-burn (libburn), which reads the disc back before it says
// the burn worked.
#include "burn/BurnRequest.h"
#include "platform/Burner.h"

#include <filesystem>
#include <vector>

namespace tamber {

class JobContext;

// Burns the image on the drive chosen from `drives`, noting the drive in `burned` as soon as it
// is chosen. Throws BuildError with the user's sentence.
void burnImage(const BurnRequest& request, JobContext& ctx, const std::filesystem::path& image,
               const std::vector<Burner>& drives, BurnResult& burned);

// Burns as burnImage does and appends the attempt's row to the burn log in `buildDir`, whatever
// the outcome; rethrows the burn's error.
void burnAndLog(const BurnRequest& request, JobContext& ctx, const std::filesystem::path& image,
                const std::filesystem::path& buildDir, const std::vector<Burner>& drives);

} // namespace tamber
