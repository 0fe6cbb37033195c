/*
 * Formats the cue sheet text from the track layout, giving each video track its pre-gap and data
 * times through cueTime.
 */
#include "vcd/CueSheet.h"

#include <cstdio>

namespace tamber::VCDAuthor {

std::string cueTime(int lsn) {
    // 75 sectors make a second and 4500 a minute: 4725 gives 01:03:00.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", lsn / 4500, (lsn / 75) % 60, lsn % 75);
    return text;
}

std::string cueSheet(const std::string& binName, const std::vector<Track>& tracks) {
    std::string sheet = "FILE \"" + binName + "\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
    for (size_t k = 0; k < tracks.size(); ++k) {
        char line[32];
        // Track 01 is the data track, so the first video is 02.
        std::snprintf(line, sizeof line, "  TRACK %02d MODE2/2352\n", int(k) + 2);
        sheet += line;
        sheet += "    INDEX 00 " + cueTime(tracks[k].start) + "\n";
        sheet += "    INDEX 01 " + cueTime(tracks[k].start + itemSectors) + "\n";
    }
    return sheet;
}

} // namespace tamber::VCDAuthor
