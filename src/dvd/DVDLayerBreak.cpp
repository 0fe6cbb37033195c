/*
 * Chooses the sector where a two-layer DVD changes layers, and checks that choice on a finished
 * disc. place works from a dry-run layout of the image: it looks for a cell start that can serve,
 * adds a cell if there is none, pads an IFO to align it, then lays the disc out again to confirm
 * the result. check repeats the measurement without changing files. Both share isValid and the VOB
 * key, and both take the layout as a callback, with overloads that supply the real one.
 */
#include "dvd/DVDLayerBreak.h"

#include "outcome/BuildError.h"
#include "model/Numbers.h"
#include "udf/UDFImageWriter.h"
#include "dvd/VideoTSOrder.h"

#include <algorithm>

namespace tamber::DVDLayerBreak {

// Title sets count from 1 here, so callers with a vector index add 1. Set 3 gives
// VIDEO_TS/VTS_03_1.VOB, which must match a key of fileStarts exactly or the set is passed over.
std::string titleVOBKey(std::size_t n) {
    return std::string("VIDEO_TS/VTS_") + (n < 10 ? "0" : "") + std::to_string(n) + "_1.VOB";
}

// Layer 0 may not be shorter than layer 1: with 4,000,000 sectors in all, the break must be at
// 2,000,000 or later. Together with the capacity limit on layer 0 this also ensures that the rest
// fits on layer 1.
bool isValid(std::int64_t l0, std::int64_t totalSectors) {
    return l0 % alignment == 0 && l0 >= lowestBreak && l0 <= layerCapacity && l0 >= totalSectors - l0;
}

// The outer index is the title set, and the sectors count from the start of that set's first title
// VOB. The lowest valid break wins, and the result is empty if there is none.
std::optional<Candidate> best(const Layout& layout, const std::vector<std::vector<std::int64_t>>& relativeSectors) {
    std::optional<Candidate> chosen;
    for (std::size_t i = 0; i < relativeSectors.size(); ++i) {
        auto start = layout.fileStarts.find(titleVOBKey(i + 1));
        if (start == layout.fileStarts.end()) continue;
        for (std::int64_t r : relativeSectors[i]) {
            std::int64_t m = start->second + r;
            // With 16-sector alignment, a start at 1,000,005 leaves a remainder of 5 and needs a
            // pad of 11, giving 1,000,016. The outer remainder turns a pad of 16 into 0 for a
            // start already aligned.
            std::int64_t pad = (alignment - m % alignment) % alignment;
            std::int64_t l0 = m + pad;
            // The IFO and its backup both grow by the pad.
            if (!isValid(l0, layout.totalSectors + 2 * pad)) continue;
            // On a tie the earlier candidate stays.
            if (!chosen || l0 < chosen->l0) chosen = Candidate{i, r, l0, pad};
        }
    }
    return chosen;
}

namespace {

using Sets = std::vector<IFOWriter::TitleSet>;
using Sectors = std::vector<std::vector<std::int64_t>>;

enum class Cells { titleStarts, all };

// A set without matching cells still gets an empty list, because best takes the position in the
// outer vector as the set's number.
Sectors cellFirsts(const Sets& sets, Cells which) {
    Sectors all;
    for (const auto& set : sets) {
        std::vector<std::int64_t> firsts;
        for (const DVDCell& cell : set.titleCells)
            if (cell.firstOfVOB || which == Cells::all) firsts.push_back(cell.first);
        all.push_back(std::move(firsts));
    }
    return all;
}

Sectors vobuStarts(const Sets& sets) {
    Sectors all;
    for (const auto& set : sets) all.emplace_back(set.titleVOBUs.begin(), set.titleVOBUs.end());
    return all;
}

// Decimal gigabytes: 2,000,000 sectors read as 4.10.
std::string gigabytes(std::int64_t sectors) { return fixed(double(sectors) * 2048 / 1e9, 2); }

// "the start of title 2", "cell 3 of title 2", with the title set on a disc of several.
std::string where(const Sets& sets, const Candidate& c) {
    // The sector number remains as the description when no cell begins there.
    const auto& cells = sets[c.v].titleCells;
    auto cell = std::find_if(cells.begin(), cells.end(), [&](const DVDCell& d) { return d.first == c.rel; });
    std::string text = "sector " + std::to_string(c.rel);
    if (cell != cells.end())
        text = cell->firstOfVOB ? "the start of title " + std::to_string(cell->vobID)
                                : "cell " + std::to_string(cell->cellID) + " of title " + std::to_string(cell->vobID);
    if (sets.size() >= 2) text += " of title set " + std::to_string(c.v + 1);
    return text;
}

} // namespace

// The version, label and directories all shape the layout, so they must match what the image is
// really written with; otherwise every start sector computed here would be off.
Layout layout(const BuildContext& ctx) {
    UDFImageWriter writer(UDFVersion::v102, ctx.inputs.project.discLabel);
    return writer.layout(dvdFileOrder(ctx.inputs.output), {{"AUDIO_TS"}, {"VIDEO_TS"}});
}

// The callback measures the output folder afresh on each call, so it sees the files that rewrite
// and rewriteIFOs have changed.
std::optional<std::int64_t> place(BuildContext& ctx, Sets& sets, const RewriteIFOs& rewriteIFOs, const Rewrite& rewrite) {
    return place(ctx, sets, rewriteIFOs, rewrite, [&ctx] { return layout(ctx); });
}

Found check(const BuildContext& ctx, const std::map<int, std::vector<std::int64_t>>& cellStarts,
            std::optional<std::int64_t> recorded) {
    return check(ctx, cellStarts, recorded, [&ctx] { return layout(ctx); });
}

std::optional<std::int64_t> place(BuildContext& ctx, Sets& sets, const RewriteIFOs& rewriteIFOs, const Rewrite& rewrite,
                                  const Layouter& dryRun) {
    // A dry run that fails stops the build with the image writer's sentence: taken as an empty
    // disc it would leave a DVD-9 without its layer break, and players would freeze there.
    const auto layout = [&dryRun] {
        try {
            return dryRun();
        } catch (const BuildError&) {
            // Passed on unchanged; other standard exceptions become a BuildError with the same
            // text.
            throw;
        } catch (const std::exception& e) {
            throw BuildError::check(e.what());
        }
    };
    // A disc that fits one layer needs no break; one bigger than two cannot be made.
    Layout now = layout();
    if (now.totalSectors <= layerCapacity) {
        // An empty result means that no break is needed; a break that is needed but cannot be
        // placed throws.
        ctx.log("DVD-9: " + std::to_string(now.totalSectors) + " sectors fit on layer 0, so there is no layer break");
        return std::nullopt;
    }
    if (now.totalSectors > discCapacity)
        throw BuildError::check("The DVD-9 needs " + gigabytes(now.totalSectors) + " GB but holds " +
                                gigabytes(discCapacity) +
                                " GB. Lower the quality (untick Fit to disc and lower the video bit rate) or "
                                "choose a Blu-ray.");

    // A title start, else a cell start; failing both, one added cell at a VOBU in range.
    bool added = false;
    std::optional<Candidate> found;
    // Runs at most twice: once a cell has been added, a second failure to find a start throws
    // instead of adding another.
    while (!found) {
        found = best(now, cellFirsts(sets, Cells::titleStarts));
        if (!found) found = best(now, cellFirsts(sets, Cells::all));
        if (found) break;
        auto vobu = added ? std::nullopt : best(now, vobuStarts(sets));
        if (!vobu)
            throw BuildError::check("This DVD-9 is too full to place the layer break where players need it. Lower "
                                    "the quality a little (untick Fit to disc and lower the video bit rate) and "
                                    "build again.");
        ctx.log("DVD-9: no chapter starts near the middle of the disc, so a cell is added at sector " +
                std::to_string(vobu->rel) + " of the videos for the layer break");
        // rewrite takes the set number from 1 and returns new title sets. The old cell lists and
        // file starts no longer hold after it, so both are replaced before the search goes on.
        sets = rewrite(int(vobu->v) + 1, vobu->rel);
        now = layout();
        added = true;
        // The rewritten disc may have shrunk enough to fit on one layer.
        if (now.totalSectors <= layerCapacity) return std::nullopt;
    }

    // Pad the set's IFO so the start falls on a 16-sector boundary, then check the result.
    const Candidate c = *found;
    if (c.pad != sets[c.v].ifoPad) {
        sets[c.v].ifoPad = int(c.pad);
        rewriteIFOs(sets);
    }
    // Measured again because padding moves the files. The planned break must equal the real start
    // plus the cell's offset, and must still be valid against the new total.
    now = layout();
    auto start = now.fileStarts.find(titleVOBKey(c.v + 1));
    if (start == now.fileStarts.end() || c.l0 != start->second + c.rel || !isValid(c.l0, now.totalSectors))
        throw BuildError::check("The DVD-9 layer break could not be placed (the disc layout did not come out as planned).");

    // Log where the break fell, and return it.
    std::string line = "DVD-9 layer break at sector " + std::to_string(c.l0) + ", " + where(sets, c) + ": layer 0 " +
                       std::to_string(c.l0) + " sectors, layer 1 " + std::to_string(now.totalSectors - c.l0);
    if (c.pad >= 1) line += " (IFO padded by " + std::to_string(c.pad) + " sectors)";
    ctx.log(line);
    return c.l0;
}

// Unlike place, this reports a failed layout in its result, with a total of 0 and the error text,
// and does not throw.
Found check(const BuildContext& ctx, const std::map<int, std::vector<std::int64_t>>& cellStarts,
            std::optional<std::int64_t> recorded, const Layouter& layout) {
    Layout now;
    try {
        now = layout();
    } catch (const std::exception& e) {
        return {0, std::nullopt, e.what()};
    }
    if (now.totalSectors <= layerCapacity) return {now.totalSectors, std::nullopt};
    std::vector<std::int64_t> starts;
    // The map's keys are title set numbers counted from 1, so they go into the file key as they
    // are.
    for (const auto& [n, relative] : cellStarts) {
        auto s = now.fileStarts.find(titleVOBKey(std::size_t(n)));
        if (s == now.fileStarts.end()) continue;
        for (std::int64_t r : relative) starts.push_back(s->second + r);
    }
    auto isStart = [&](std::int64_t b) { return std::find(starts.begin(), starts.end(), b) != starts.end(); };
    // A recorded break is accepted or rejected as it stands; no other cell is tried in its place.
    if (recorded) {
        std::int64_t b = *recorded;
        if (isValid(b, now.totalSectors) && isStart(b)) return {now.totalSectors, b};
        return {now.totalSectors, std::nullopt};
    }
    // Without a recorded break, the lowest start that is already valid is taken. No pad is
    // considered, since the files are only measured here.
    std::optional<std::int64_t> smallest;
    for (std::int64_t s : starts)
        if (isValid(s, now.totalSectors) && (!smallest || s < *smallest)) smallest = s;
    return {now.totalSectors, smallest};
}

} // namespace tamber::DVDLayerBreak
