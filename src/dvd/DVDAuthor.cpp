/*
 * Runs a DVD build in two stages that meet in the work folder. The first checks the limits, queues
 * an encode for each title and menu, and joins the titles that were encoded in parts. The second
 * reads those files back by their numbered names, puts in subtitles and button highlights, and
 * hands the measured streams to the title-set writer. The navigation object is shared by both: its
 * chapter table is filled from the analysed titles, and must be complete before menu highlights
 * are made from it.
 */
#include "dvd/DVDAuthor.h"
#include "dvd/DVDKind.h"

#include "outcome/BuildError.h"
#include "encode/EncodeRunner.h"
#include "encode/EncoderTarget.h"
#include "encode/EncoderTitleJobs.h"
#include "encode/MenuJob.h"
#include "encode/SlideshowJob.h"
#include "model/Numbers.h"
#include "dvd/AuthorRules.h"
#include "dvd/DVDAuthorParts.h"
#include "dvd/DVDLayerBreak.h"
#include "dvd/DVDSubtitles.h"
#include "dvd/MenuHighlights.h"
#include "dvd/MenuPalette.h"
#include "dvd/SubpictureInsert.h"
#include "dvd/TitleSetWriter.h"
#include "dvd/VOBAnalysis.h"
#include "model/Words.h"

#include <algorithm>

namespace tamber::DVDAuthor {

namespace {

// Local title number (1-based) of each media index within its title set.
std::vector<int> localNumbers(const Project& project, const std::vector<std::vector<int>>& sets) {
    // 0 stays for an item that is in no set.
    std::vector<int> local(project.media.size(), 0);
    for (const auto& set : sets)
        for (std::size_t k = 0; k < set.size(); ++k) local[std::size_t(set[k])] = int(k) + 1;
    return local;
}

// The title's subtitle tracks drawn and put into its encoded stream by our own packer, each unit
// in a PES packet of its own; the file the title is read from from then on.
std::filesystem::path withSubtitles(const MediaItem& item, const Project& own, const std::filesystem::path& encoded) {
    // With nothing to draw, the encoded file itself goes on to the analysis.
    if (item.subtitles.empty() || item.kind != MediaKind::video) return encoded;
    // The size comes from the title's own project, as for its encode, so the subtitles are drawn
    // for the picture they lie on.
    const Encoder::Target t = Encoder::target(own, item);
    std::vector<MPEGPS::TimedUnit> units;
    for (std::size_t j = 0; j < item.subtitles.size(); ++j) {
        const SubtitleTrack& track = item.subtitles[j];
        std::vector<Subtitles::Cue> cues;
        try {
            cues = Subtitles::discCues(track, item);
        } catch (const Subtitles::FileError& e) {
            // Rethrown as a BuildError, the kind of failure the rest of the build reports.
            throw BuildError::tool(e.what());
        }
        // The track's position is its stream number. Units are gathered track by track, so the
        // list as a whole is not in time order here.
        for (Subtitles::DVDUnit& u : Subtitles::dvdUnits(cues, t.width, t.height, t.displayWidth, Subtitles::Look(track)))
            units.push_back({u.time, int(j), std::move(u.unit)});
    }
    std::filesystem::path subtitled = encoded;
    // A second name, so the encoded file is not written while it is read: title1.vob gives
    // title1-subtitled.vob.
    subtitled.replace_filename(encoded.stem().string() + "-subtitled.vob");
    MPEGPS::insertTimedUnits(encoded, subtitled, std::move(units));
    return subtitled;
}

} // namespace

void checkLimits(const Project& project, const std::vector<std::vector<int>>& sets) {
    if (sets.size() > 99)
        throw BuildError::check("A DVD can have 99 title sets; this one needs " + std::to_string(sets.size()) + ".");
    // The list leaves out the title's main sound, so 7 entries make 8 tracks and pass, while 8
    // entries are reported as 9. Slideshows are not tested.
    for (const MediaItem& item : project.media)
        if (item.kind == MediaKind::video && item.soundTracks.size() > 7)
            throw BuildError::check(quoted(item.name) + " has " + std::to_string(item.soundTracks.size() + 1) +
                                    " sound tracks; a DVD can have 8. Remove some in its Sound tracks.");
    for (const MediaItem& item : project.media)
        if (item.kind == MediaKind::video && item.subtitles.size() > 32)
            throw BuildError::check(quoted(item.name) + " has " + std::to_string(item.subtitles.size()) +
                                    " subtitle tracks; a DVD can have 32. Remove some in its Subtitles.");
}

DiscKind::Made build(BuildContext& ctx, std::int64_t rate, const Encoder::PartRules& parts) {
    // The plan, and fresh folders.
    const Project& project = ctx.inputs.project;
    auto nav = std::make_shared<DVDNavigation>(project);
    // A failed removal, or nothing to remove, does not stop the build; the create calls below
    // throw if a folder cannot be made.
    std::error_code ignored;
    std::filesystem::remove_all(ctx.inputs.output / "VIDEO_TS", ignored);
    std::filesystem::create_directories(ctx.inputs.output / "VIDEO_TS");
    std::filesystem::create_directories(ctx.inputs.output / "AUDIO_TS");

    // Limits before any encode.
    const auto sets = project.titleSets();
    checkLimits(project, sets);
    if (sets.size() >= 2)
        ctx.log("DVD: " + std::to_string(sets.size()) + " title sets (titles with their own picture shape or sound)");

    // Titles: copied, re-encoded or drawn.
    std::vector<LabelledJob> jobs;
    // Kept in step with the jobs while titles are added. Menu jobs follow without entries, which
    // splitTitles takes as not splittable, so titles must be queued first.
    std::vector<std::optional<std::size_t>> splittable;  // per job: the title it re-encodes
    for (std::size_t i = 0; i < project.media.size(); ++i) {
        const MediaItem& item = project.media[i];
        // Each title is encoded by its own project settings, while the menus below use the whole
        // project's.
        const Project own = project.forTitle(item);
        const DiscKindFacts kind = dvdFacts(own);
        const auto file = ctx.inputs.work / ("title" + std::to_string(i + 1) + ".vob");
        const Passthrough::Decision* copy = ctx.plan().copyOf(item);
        splittable.push_back(std::nullopt);
        if (item.kind == MediaKind::slideshow) {
            jobs.push_back({Encoder::slideshowJob(item, own, kind, rate, file, ctx), "Encoding " + item.name});
        } else if (copy) {
            ctx.log(item.name + ": original picture kept (" + copy->reason + ")");
            jobs.push_back({Encoder::copyJob(item, own, kind, *copy, file, ctx.inputs.work, Subtitles::StreamWriter{}),
                            "Copying " + item.name});
        } else {
            jobs.push_back({Encoder::mediaJob(item, own, kind, ctx.plan().rateOf(item, rate), file,
                                              ctx.inputs.work, Subtitles::StreamWriter{}),
                            "Encoding " + item.name});
            // Only a re-encode can be divided; copies and slideshows keep the empty entry.
            splittable.back() = i;
        }
    }

    // Menus.
    for (std::size_t i = 0; i < project.menus.size(); ++i) {
        const DiscMenu& menu = project.menus[i];
        const auto file = ctx.inputs.work / ("menu" + std::to_string(i + 1) + "-raw.vob");
        jobs.push_back({Encoder::menuJob(menu, project, dvdFacts(project), rate, file, ctx.inputs.work, isStill(menu)), "Making menu " + menu.name});
    }

    // Every encode at once (long titles in parts where the runner has room), the parts
    // joined, then the assembly of VIDEO_TS from what they made.
    const std::vector<PartedTitle> parted = splitTitles(jobs, splittable, ctx, parts);
    // The list now holds parts in place of each split title, beside the whole titles and menus.
    Encoder::runAll(jobs, ctx, ctx.encodeWidth(), project.menus.empty() ? "videos" : "videos and menus");
    if (!parted.empty()) {
        // Needs the first run to be over, since finishTitles reads the parts' files as it builds
        // these jobs. A title whose parts do not fit together is encoded whole here.
        Encoder::runAll(finishTitles(parted, ctx), ctx, ctx.encodeWidth(), "videos");
        std::error_code leftOver;
        // The multiplex jobs read the joined pictures, so these go only after that run; one that
        // is already gone is no error.
        for (const PartedTitle& title : parted) std::filesystem::remove(title.joined, leftOver);
    }
    DiscKind::Made made;
    made.folder = ctx.inputs.output;
    made.layerBreak = assemble(ctx, nav);
    return made;
}

std::optional<std::int64_t> assemble(BuildContext& ctx, const std::shared_ptr<DVDNavigation>& nav) {
    const Project& project = ctx.inputs.project;
    // Length of one frame on the 90 kHz clock: 90000 / 25 = 3600 for PAL, 90000 × 1001 / 30000 =
    // 3003 for NTSC.
    const std::int64_t frameTicks = project.standard == TVStandard::pal ? 3600 : 3003;
    TitleSetWriter::Inputs in;
    in.sets = project.titleSets();
    in.videoTS = ctx.inputs.output / "VIDEO_TS";
    const std::vector<int> local = localNumbers(project, in.sets);

    // Put in the titles' subtitles, analyse the titles and map their chapters to parts of title.
    for (std::size_t i = 0; i < project.media.size(); ++i) {
        const MediaItem& item = project.media[i];
        // VOB IDs count within a title set, so the first titles of two sets both get 1. An item in
        // no set falls back to its place in the project.
        const int vobID = local[i] > 0 ? local[i] : int(i) + 1;
        if (ctx.cancelled()) throw BuildError::cancelled();
        const auto encoded = ctx.inputs.work / ("title" + std::to_string(i + 1) + ".vob");
        // Subtitles go in before the analysis, because added packs move the sectors it measures.
        VOBStream stream = MPEGPS::analyze(withSubtitles(item, project.forTitle(item), encoded), vobID, frameTicks);
        const std::vector<int> starts = chapterStarts(item, stream);
        std::vector<int> ptt;
        for (double t : item.chapterTimes()) {
            auto at = std::find(starts.begin(), starts.end(), stream.vobuIndex(t));
            // Turns a chapter into its 1-based part: with starts 0, 40 and 90, a time in VOBU 40
            // gives part 2. A time with no VOBU gives part 1. The list keeps one entry per chapter
            // time, repeats included, so positions still match the item's chapters.
            ptt.push_back(at == starts.end() ? 1 : int(at - starts.begin()) + 1);
        }
        nav->ptt[item.id] = std::move(ptt);
        ctx.log(item.name + ": " + std::to_string(stream.vobus.size()) + " VOBUs, " + fixed(stream.duration(), 1) + " s");
        in.titles.push_back(std::move(stream));
    }

    // The titles' sub-picture palette.
    in.titlePalette = menuPalette(project, nullptr);

    // Menus: the highlight packs go in after the first NAV pack.
    const FrameSize frame = project.format.frameSize(project.standard);
    for (std::size_t i = 0; i < project.menus.size(); ++i) {
        if (ctx.cancelled()) throw BuildError::cancelled();
        const DiscMenu& menu = project.menus[i];
        const int vobID = int(i) + 1;
        auto file = ctx.inputs.work / ("menu" + std::to_string(i + 1) + "-raw.vob");
        std::optional<Highlight> highlight;
        if (!menu.buttons.empty()) {
            // Measured once before the insertion, because the highlight needs the start time and
            // clock of the menu's first VOBU.
            const VOBStream raw = MPEGPS::analyze(file, vobID, frameTicks);
            const VOBU& first = raw.vobus.front();
            MenuHighlight made = DVDAuthor::highlight(menu, project, frame.w, frame.h, *nav, first.sptm, first.scr);
            auto lit = ctx.inputs.work / ("menu" + std::to_string(i + 1) + ".vob");
            MPEGPS::insertAfterFirstNav(file, lit, made.packs);
            // From here the menu is read from the file with the highlight packs.
            file = lit;
            highlight = std::move(made.highlight);
        }
        // Analysed after the insertion, so the sector positions count the added packs.
        in.menus.push_back(MPEGPS::analyze(file, vobID, frameTicks));
        // A menu without buttons adds an empty entry, which keeps highlights and menus at the same
        // index.
        in.highlights.push_back(std::move(highlight));
    }

    // The menu domain of title set 1.
    in.menuAttrs.pal = project.standard == TVStandard::pal;
    in.menuAttrs.wide = project.aspect == AspectRatio::wide;
    in.menuAttrs.lpcm = project.audio == AudioChoice::lpcm;
    in.menuAttrs.titleSounds = {{"en", false}};
    in.menuHasSPU = std::any_of(in.highlights.begin(), in.highlights.end(), [](const auto& h) { return h.has_value(); });

    // Write everything; a dual-layer disc then gets its break.
    TitleSetWriter writer(ctx, nav, std::move(in));
    // The inputs were moved into the writer and must not be used after that. This first pass
    // writes the sets with no split, and is the final one unless the disc is a DVD-9.
    auto sets = writer.write(std::nullopt);
    if (project.discSize != DiscSize::dvd9) return std::nullopt;
    // The layer-break step gets two ways to write again: the IFOs alone, or everything with a
    // split at a given title set and sector. Both hold the local writer by reference, so they must
    // not be kept beyond this call.
    return DVDLayerBreak::place(
        ctx, sets, [&](const std::vector<IFOWriter::TitleSet>& s) { writer.writeIFOs(s); },
        [&](int vts, std::int64_t sector) { return writer.write(TitleSetWriter::Split{vts, sector}); });
}

} // namespace tamber::DVDAuthor
