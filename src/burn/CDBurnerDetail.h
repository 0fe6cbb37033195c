#pragma once
// The CD burner's parts that the tests reach: where each track lies, cdrdao's progress lines and
// the read-back of a written disc.
#include "burn/CDBurner.h"
#include "vcd/CueSheet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

class JobContext;

namespace CDBurner {

// Where one track's sectors lie; a bin sector is the disc sector of the same number.
struct TrackExtent {
    int number = 0;              // the TRACK number
    std::int64_t first = 0;      // the track's data: from its INDEX 01 sector ...
    std::int64_t count = 0;      // ... this many sectors
    std::int64_t gapFirst = 0;   // its pre-gap: from the INDEX 00 sector (`first` without one) ...
    std::int64_t gapCount = 0;   // ... this many sectors
    friend bool operator==(const TrackExtent&, const TrackExtent&) = default;
};

// Each track ends where the next one's pre-gap (or data) begins, the last one at the bin's end.
// Throws BuildError "<cue> does not match <bin> (track N). Build the Video CD again." for a track
// with no data, a pre-gap after its data, or an end beyond the bin.
std::vector<TrackExtent> extents(const VCDAuthor::Cue& cue, std::int64_t binSectors, const std::filesystem::path& cuePath);

// cdrdao's "Wrote 12 of 650 MB …" as a fraction; none for other lines.
std::optional<double> progressOf(std::string_view line);

// Reads the data of every track back from the drive (a `stdio:` drive is a cue sheet read as an
// image) and compares it with the bin, reporting "Checking the Video CD". The 1-based place of
// the first track that does not read back the same (or cannot be read); none when all match.
// Throws BuildError::cancelled when the build is cancelled meanwhile.
std::optional<int> firstMismatch(const std::string& driveId, const std::filesystem::path& bin,
                                 const std::vector<TrackExtent>& tracks, JobContext& ctx);

} // namespace CDBurner
} // namespace tamber
