#pragma once
// The Video CD's bin and cue image as the burner, the disc check and the report read it: the
// cue sheet names the bin file and where each track's pre-gap and data begin in it. Burning
// writes it with cdrdao, then reads every track back and compares it with the bin.
#include "platform/Burner.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tamber {

class BuildContext;

namespace CDBurner {

// One TRACK of a cue sheet; sectors count 2352-byte sectors from the start of the bin.
struct CueTrack {
    int number = 0;
    std::optional<int> index0;  // the INDEX 00 sector; none without that line
    int index1 = 0;             // the INDEX 01 sector
    friend bool operator==(const CueTrack&, const CueTrack&) = default;
};

struct Cue {
    std::filesystem::path bin;  // always a file in the cue sheet's own folder
    std::vector<CueTrack> tracks;
};

// Reads the cue sheet the Video CD author writes (and the ones other programs write in the same
// shape). Throws BuildError::tool "The Video CD cue sheet could not be read." when it names no
// bin or no track, when the bin is not a plain file name (no folder, not "." or ".."), or when
// the file cannot be read.
Cue parseCue(const std::filesystem::path& cue);

// The same from the sheet's text; `folder` is the one the bin name is taken relative to.
Cue parseCueText(std::string_view text, const std::filesystem::path& folder);

// Burns the image on the CD burner chosen from `drives` (the context's `burner` when it can),
// reads each track back and compares it with the bin; the disc is ejected after. Throws
// BuildError with the user's sentence; the image is never changed.
void burn(const std::filesystem::path& cue, BuildContext& ctx, const std::vector<Burner>& drives);

} // namespace CDBurner
} // namespace tamber
