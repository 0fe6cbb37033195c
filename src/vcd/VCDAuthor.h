#pragma once
// Turns the build's copy of a Video CD project into a Video CD 2.0 image: the videos and menus
// encoded as MPEG-1, every sector laid out, the navigation and the file system made, the bin
// file written in one pass and, only after the whole image is on disk, its cue sheet.
#include <filesystem>

namespace tamber {

class BuildContext;

namespace VCDAuthor {

// Writes "<name>.bin" and "<name>.cue" into the context's output folder and returns the cue
// sheet. Throws BuildError; a cancelled or failed build never leaves a cue sheet.
std::filesystem::path build(BuildContext& ctx);

} // namespace VCDAuthor
} // namespace tamber
