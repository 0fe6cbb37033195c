#pragma once
// The cue sheet beside a Video CD's bin file: the data track, then one MPEG track per video with
// its 150-sector pre-gap (INDEX 00) before its data (INDEX 01). The author writes it; the burner,
// the disc check and the report read it back.
#include "vcd/VCDLayout.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber::VCDAuthor {

// The LSN as mm:ss:ff from the start of the bin file (no 150-sector disc offset).
std::string cueTime(int lsn);

// The whole sheet, each line ended by a line feed. binName is the image's file name.
std::string cueSheet(const std::string& binName, const std::vector<Track>& tracks);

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

} // namespace tamber::VCDAuthor
