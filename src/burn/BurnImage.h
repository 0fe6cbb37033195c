#pragma once
// Burning the image a build made, and logging every attempt. The context's burn request says
// which burner: a Video CD's cue sheet goes to the CD burner, a DVD-9 with its layer break to the
// double-layer burner, every other image to tamber-burn (libburn), which reads the disc back
// before it says the burn worked.
#include "platform/Burner.h"

#include <filesystem>
#include <vector>

namespace tamber {

class BuildContext;

// Burns the image on the drive chosen from `drives`. Throws BuildError with the user's sentence.
void burnImage(BuildContext& ctx, const std::filesystem::path& image, const std::vector<Burner>& drives);

// Burns as burnImage does and appends the attempt's row to the burn log in `buildDir`, whatever
// the outcome; rethrows the burn's error.
void burnAndLog(BuildContext& ctx, const std::filesystem::path& image, const std::filesystem::path& buildDir,
                const std::vector<Burner>& drives);

} // namespace tamber
