/*
 * Burns a bin and cue image to a CD and checks the result. burn() parses the sheet, derives where
 * every track lies from the bin's length, picks a CD drive and runs cdrdao, whose output is split
 * between progress and the log. The same track extents then go to firstMismatch(), which compares
 * the disc with the bin. A failure on the way throws, so the read-back is reached only after
 * cdrdao has returned 0.
 */
#include "burn/CDBurnerDetail.h"
#include "vcd/CDSector.h"

#include "burn/BurnTool.h"
#include "burn/Burners.h"
#include "encode/JobContext.h"
#include "outcome/BuildError.h"
#include "media/Tools.h"

#include <charconv>
#include <string>

namespace tamber::CDBurner {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t sectorBytes = CDSector::sectorBytes;

// A whole number at the front of the text, which it then leaves behind; none otherwise.
std::optional<std::int64_t> takeNumber(std::string_view& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign, so negative values are turned away here. On failure,
    // overflow included, the text is left as it was.
    if (ec != std::errc() || value < 0) return std::nullopt;
    text.remove_prefix(std::size_t(end - text.data()));
    return value;
}

// An "ERROR:" line's complaint, fit to stand inside our sentence: no spaces around it and no
// full stop of its own.
std::string complaint(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.remove_suffix(1);
    return std::string(text);
}

} // namespace

std::vector<TrackExtent> extents(const VCDAuthor::Cue& cue, std::int64_t binSectors, const fs::path& cuePath) {
    std::vector<TrackExtent> tracks;
    for (std::size_t k = 0; k < cue.tracks.size(); ++k) {
        const VCDAuthor::CueTrack& track = cue.tracks[k];
        std::int64_t end = binSectors;
        // The next track's pre-gap belongs to that track. If it has INDEX 00 at 1000 and INDEX 01
        // at 1150, this track ends at 1000, and the next one gets gapFirst 1000 and gapCount 150.
        if (k + 1 < cue.tracks.size()) end = cue.tracks[k + 1].index0.value_or(cue.tracks[k + 1].index1);
        const std::int64_t gapFirst = track.index0.value_or(track.index1);
        const std::int64_t gapCount = track.index1 - gapFirst;
        // Past this test every track has at least one data sector, a gap of 0 or more and an end
        // inside the bin, so the read-back need not check for empty or negative ranges.
        if (track.index1 >= end || gapCount < 0 || end > binSectors)
            throw BuildError::tool(cuePath.filename().string() + " does not match " + cue.bin.filename().string() +
                                   " (track " + std::to_string(track.number) + "). Build the Video CD again.");
        tracks.push_back({track.number, track.index1, end - track.index1, gapFirst, gapCount});
    }
    return tracks;
}

std::optional<double> progressOf(std::string_view line) {
    constexpr std::string_view wrote = "Wrote ", of = " of ", megabytes = " MB";
    if (!line.starts_with(wrote)) return std::nullopt;
    line.remove_prefix(wrote.size());
    const auto done = takeNumber(line);
    if (!done || !line.starts_with(of)) return std::nullopt;
    line.remove_prefix(of.size());
    const auto total = takeNumber(line);
    // The total is tested before it divides. "Wrote 12 of 650 MB" gives 12/650, about 0.018; a
    // line claiming more written than the total is no progress and goes to the log.
    if (!total || *total == 0 || *done > *total || !line.starts_with(megabytes)) return std::nullopt;
    return double(*done) / double(*total);
}

void burn(const fs::path& cuePath, const std::optional<std::string>& burner, JobContext& ctx,
          const std::vector<Burner>& drives, BurnResult& burned) {
    // The tracks first: an image that does not hold together never reaches a blank disc.
    const VCDAuthor::Cue cue = VCDAuthor::parseCue(cuePath);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(cue.bin, ec);
    if (ec)
        throw BuildError::tool("The Video CD image " + cue.bin.filename().string() +
                               " cannot be read. Build the Video CD again.");
    // The division rounds down, so only complete sectors of the bin count towards the last track.
    const std::vector<TrackExtent> tracks = extents(cue, std::int64_t(size / sectorBytes), cuePath);

    const Burner drive = Burners::device(Burners::Medium::cd, burner, drives);
    // Filled in before the tool starts, so the caller knows the drive even when a later step
    // throws.
    burned.burnedOn = drive;
    ctx.log("Burning the Video CD on " + (drive.name.empty() ? std::string("the CD burner") : drive.name));

    // cdrdao takes the sheet's bin from the folder it runs in, which is the sheet's own.
    std::string lastError;
    const int status = runBurnTool(
        ctx, Tools::executable("cdrdao"), {"write", "--device", devicePath(drive.id), fs::absolute(cuePath).string()},
        [&](std::string_view line) {
            if (const auto fraction = progressOf(line)) return ctx.progress("Burning the Video CD", *fraction);
            // Each "ERROR:" line replaces the one before, so the message below quotes the last;
            // the 6 skips the prefix itself. Reading lastError afterwards needs no lock, because
            // runBurnTool returns only once its readers are done.
            if (line.starts_with("ERROR:")) lastError = complaint(line.substr(6));
            if (!line.empty()) ctx.log(std::string(line));
        },
        fs::absolute(cuePath).parent_path());
    if (status != 0)
        throw BuildError::tool("Burning failed: " +
                               (lastError.empty() ? std::string("the drive reported an error") : lastError) +
                               " (is a blank CD-R in the drive?). The image is kept.");

    const std::optional<int> mismatch = firstMismatch(drive.id, cue.bin, tracks, ctx);
    // Ejected after the read-back, which needs the disc in the drive, and before the mismatch is
    // thrown, so a bad disc comes out too.
    ejectDisc(drive.id);
    if (mismatch)
        throw BuildError::tool("The Video CD was written but does not read back the same as the image (track " +
                               std::to_string(*mismatch) + "). Try another blank CD-R; the image is kept.");
    ctx.log("Video CD burned and read back: it matches the image");
}

} // namespace tamber::CDBurner
