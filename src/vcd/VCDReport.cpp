/*
 * Appends the Video CD part of a disc report to the caller's lines. The first cue sheet found in
 * the folder is parsed, the image it names is sized, and each track's length is worked out from
 * where the next one begins. A missing or unreadable cue sheet ends the section with a line saying
 * so instead of an exception.
 */
#include "vcd/VCDDisc.h"

#include "vcd/CDSector.h"
#include "vcd/CueSheet.h"
#include "model/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tamber::DiscReport {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> firstCueSheet(const fs::path& folder) {
    for (const std::string& name : list(folder))
        if (lowerAscii(name).ends_with(".cue")) return name;
    return std::nullopt;
}

} // namespace

void vcd(const fs::path& discFolder, Lines& lines) {
    const auto name = firstCueSheet(discFolder);
    if (!name) {
        lines.push_back("VIDEO CD: could not read it (no .cue file).");
        return;
    }
    lines.push_back("VIDEO CD (" + *name + ")");
    VCDAuthor::Cue cue;
    try {
        cue = VCDAuthor::parseCue(discFolder / *name);
    } catch (const std::exception&) {
        lines.push_back("  Could not read " + *name + ".");
        return;
    }
    // A missing image counts as 0 bytes: the tracks are still listed, and the clamp below keeps
    // the last one from going negative.
    const std::optional<std::int64_t> found = fileSize(cue.bin);
    const std::int64_t bytes = found.value_or(0);
    const std::int64_t sectors = bytes / CDSector::sectorBytes;
    lines.push_back("  Image: " + cue.bin.filename().string() + ", " + size(bytes) + ", " + grouped(sectors) + " sectors" +
                    (found ? "" : " (missing)"));
    lines.push_back("  Tracks: " + std::to_string(cue.tracks.size()));
    for (size_t k = 0; k < cue.tracks.size(); ++k) {
        const VCDAuthor::CueTrack& track = cue.tracks[k];
        std::int64_t end = sectors;
        // A gap before the next track (index0 to index1) belongs to neither track's length.
        if (k + 1 < cue.tracks.size()) end = cue.tracks[k + 1].index0.value_or(cue.tracks[k + 1].index1);
        const std::int64_t length = std::max<std::int64_t>(end - track.index1, 0);
        char head[32];
        std::snprintf(head, sizeof head, "    Track %02d: ", track.number);
        // 75 sectors play in one second, so 4,500 sectors are a minute.
        lines.push_back(head + grouped(length) + " sectors" +
                        (k == 0 ? std::string(" (the disc's files and menus)") : ", about " + time(double(length) / 75)));
    }
}

} // namespace tamber::DiscReport
