/*
 * Encodes a project's videos and menus, measures the resulting files, and from their pack counts
 * works out where everything lies on the disc. The layout comes before the navigation data, disc
 * information, entry table and file system, because each of those records sector addresses or
 * sizes taken from it. Tracks keep the order of the project's media and segments the order of its
 * menus, and that shared index ties files, chapters and addresses together.
 */
#include "vcd/VCDAuthor.h"
#include "vcd/VCDKind.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "encode/EncodeRunner.h"
#include "encode/EncoderTitleJobs.h"
#include "encode/MenuJob.h"
#include "encode/SlideshowJob.h"
#include "model/AtomicWrite.h"
#include "model/FileName.h"
#include "model/Utf8.h"
#include "vcd/BinWriter.h"
#include "vcd/CueSheet.h"
#include "vcd/NumberedMenu.h"
#include "vcd/StreamScan.h"
#include "vcd/VCDAuthorDetail.h"
#include "vcd/VCDInfo.h"
#include "vcd/VCDPSD.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tamber::VCDAuthor {

namespace {

namespace fs = std::filesystem;

// Names depend on the index alone, so the measuring step finds each encoded file again without the
// job list having to hand paths back.
fs::path videoFile(const BuildContext& ctx, size_t i) { return ctx.inputs.work / ("avseq" + std::to_string(i + 1) + ".mpg"); }
fs::path menuFile(const BuildContext& ctx, size_t i) { return ctx.inputs.work / ("item" + std::to_string(i + 1) + ".mpg"); }

void encode(BuildContext& ctx) {
    const Project& project = ctx.inputs.project;
    const DiscKindFacts kind = vcdFacts();
    std::vector<LabelledJob> jobs;
    for (size_t i = 0; i < project.media.size(); ++i) {
        const MediaItem& item = project.media[i];
        if (item.kind == MediaKind::slideshow)
            jobs.push_back({Encoder::slideshowJob(item, project, kind, videoRate, videoFile(ctx, i), ctx), "Encoding " + item.name});
        else
            jobs.push_back({Encoder::mediaJob(item, project, kind, videoRate, videoFile(ctx, i), std::nullopt, Subtitles::StreamWriter{}),
                            "Encoding " + item.name});
    }
    // Only the menu handed to the encoder carries the numbers; the navigation is built later from
    // the untouched project.
    for (size_t i = 0; i < project.menus.size(); ++i) {
        const DiscMenu& menu = project.menus[i];
        jobs.push_back({Encoder::menuJob(numbered(menu, project), project, kind, videoRate, menuFile(ctx, i), ctx.inputs.work, menu.isStill()),
                        "Making menu " + menu.name});
    }
    Encoder::runAll(jobs, ctx, ctx.encodeWidth(), project.menus.empty() ? "videos" : "videos and menus");
}

// The format must hold exactly one int conversion: "AVSEQ%02d.DAT" with 3 gives "AVSEQ03.DAT". A
// result longer than 31 characters would be cut off.
std::string directoryName(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

} // namespace

Layout layOut(long long psdLength, std::vector<Segment> segments, std::vector<Track> tracks,
              const std::vector<std::vector<std::optional<int>>>& chapterPacks) {
    Layout layout;
    layout.psdSectors = psdSectors(psdLength);
    layout.segStart = segStart(layout.psdSectors);

    // The sector address and the item number advance together, and a segment takes whole items
    // even when its last one is partly filled. If the first segment needs two items and the second
    // one, their first items are 0 and 2, and the second starts 2 * itemSectors after the first.
    int running = layout.segStart, item = 0;
    for (Segment& segment : segments) {
        segment.start = running;
        segment.first = item;
        segment.count = itemCount(segment.packs);
        running += segment.count * itemSectors;
        item += segment.count;
    }
    layout.end = trackArea(running);

    running = layout.end;
    for (size_t k = 0; k < tracks.size(); ++k) {
        Track& track = tracks[k];
        // The start is set before firstPack() and next() are asked for positions on the disc.
        track.start = running;
        track.chapterLSNs = {track.firstPack()};
        // A chapter whose pack was not found repeats the address before it, so the list keeps one
        // address per chapter and indexes still match. With the first pack at 1000 and packs 300,
        // none and 900, the list is 1000, 1300, 1300, 1900.
        if (k < chapterPacks.size())
            for (const std::optional<int>& pack : chapterPacks[k])
                track.chapterLSNs.push_back(pack ? track.firstPack() + *pack : track.chapterLSNs.back());
        // The set sorts the addresses and drops repeats, so chapters that share a pack share one
        // entry point: the four addresses above give three entries. Video tracks count from 2, as
        // the data track is track 1.
        const std::set<int> distinct(track.chapterLSNs.begin(), track.chapterLSNs.end());
        track.entryLSNs.assign(distinct.begin(), distinct.end());
        for (int lsn : track.entryLSNs) layout.entries.push_back({int(k) + 2, lsn});
        running = track.next();
    }
    layout.total = running;
    layout.segments = std::move(segments);
    layout.tracks = std::move(tracks);

    if (layout.entries.size() > size_t(mostEntryPoints))
        throw BuildError::check("A Video CD can hold 500 chapters in all; this one has " +
                                std::to_string(layout.entries.size()) + ".");
    return layout;
}

ISO9660 fileSystem(const Layout& layout, const std::string& label, long long psdLength) {
    ISO9660 iso;
    iso.totalSectors = layout.total;
    iso.label = label;
    // Every directory is created up front, so SEGMENT exists even on a disc without menus. The map
    // sorts the names, and that order decides the directory numbers and sectors.
    iso.dirs["CDI"] = {};
    iso.dirs["EXT"] = {};
    iso.dirs["MPEGAV"] = {};
    iso.dirs["SEGMENT"] = {};
    for (size_t i = 0; i < layout.tracks.size(); ++i) {
        const Track& t = layout.tracks[i];
        // The recorded length counts 2048 bytes per sector although the sectors are form 2, and
        // includes 75 sectors beyond the packs: 1000 packs give 1075 * 2048 = 2,201,600 bytes. The
        // 75LL makes the product 64-bit.
        iso.dirs["MPEGAV"].push_back(
            {directoryName("AVSEQ%02d.DAT", int(i) + 1), t.start + itemSectors, (t.packs + 75LL) * 2048, true});
    }
    // The file number comes from the segment's first item, not its place in the list. After a
    // segment of two items named ITEM0001.DAT, the next is ITEM0003.DAT.
    for (const Segment& s : layout.segments)
        iso.dirs["SEGMENT"].push_back({directoryName("ITEM%04d.DAT", s.first + 1), s.start, s.count * 307'200LL, true});
    iso.dirs["VCD"] = {{"ENTRIES.VCD", entriesLSN, 2048, false},
                       {"INFO.VCD", infoLSN, 2048, false},
                       {"LOT.VCD", lotLSN, 65'536, false},
                       {"PSD.VCD", psdLSN, psdLength, false}};
    return iso;
}

std::string volumeLabel(const std::string& discLabel) {
    std::string label;
    // Decoding first makes a character of several UTF-8 bytes count once and become a single
    // underscore: "Été 1" gives "_T__1".
    for (char32_t c : decodeUtf8(discLabel)) {
        if (label.size() == size_t(mostLabelCharacters)) break;
        if (c >= U'a' && c <= U'z') label += char(c - U'a' + 'A');
        else if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) label += char(c);
        else label += '_';
    }
    return label;
}

std::string imageName(const std::string& projectName) {
    std::string name = fileName(projectName, "Untitled Disc");
    std::replace(name.begin(), name.end(), '"', '\'');
    return name;
}

// The product is widened to 64 bits before multiplying, and the division drops the fraction:
// 300,000 sectors of 2324 bytes are reported as 697 MB.
std::string writtenLine(const Layout& layout) {
    return "Video CD written: " + std::to_string(layout.tracks.size()) + " tracks, " +
           std::to_string(layout.segments.size()) + " menus, " + std::to_string(layout.entries.size()) +
           " entry points, " + std::to_string(layout.total) + " sectors (" +
           std::to_string(std::int64_t(layout.total) * packBytes / 1'000'000) + " MB of MPEG space)";
}

fs::path build(BuildContext& ctx) {
    const Project& project = ctx.inputs.project;
    std::error_code ec;
    // A folder that already exists is no error here; the error code form lets a failure be
    // reported as a BuildError.
    fs::create_directories(ctx.inputs.output, ec);
    if (ec) throw BuildError::tool("The folder " + ctx.inputs.output.string() + " could not be made: " + ec.message() + ".");

    encode(ctx);

    // Measure what was encoded, and where each chapter begins.
    std::vector<Track> tracks;
    std::vector<std::vector<std::optional<int>>> chapterPacks;
    for (size_t i = 0; i < project.media.size(); ++i) {
        Track track;
        track.mpeg = videoFile(ctx, i);
        track.packs = packCount(track.mpeg);
        track.pal = project.standard == TVStandard::pal;
        // The chapter at time 0 is left out because layOut puts the track's first pack at the head
        // of each chapter list. A video with no later chapters still adds an empty list, which
        // keeps the lists in step with the tracks.
        std::vector<double> later;
        for (double t : project.media[i].chapterTimes())
            if (t > 0) later.push_back(t);
        chapterPacks.push_back(packsAt(track.mpeg, later));
        tracks.push_back(std::move(track));
    }
    std::vector<Segment> segments;
    for (size_t i = 0; i < project.menus.size(); ++i) {
        Segment segment;
        segment.mpeg = menuFile(ctx, i);
        segment.packs = packCount(segment.mpeg);
        segments.push_back(std::move(segment));
    }
    ctx.progress("Writing the Video CD", 0);

    // The navigation is needed twice: its length decides where the segments start, and only once
    // the layout exists can its data be filled with addresses.
    const PSD psd(project);
    const Layout layout = layOut(psd.length(), std::move(segments), std::move(tracks), chapterPacks);
    const std::string label = volumeLabel(project.discLabel);

    std::vector<std::vector<int>> chapterLSNs;
    for (const Track& t : layout.tracks) chapterLSNs.push_back(t.chapterLSNs);
    BinImage image;
    // The layout is copied, not moved, since the calls below still read it.
    image.layout = layout;
    image.psd = psd.data(layout.segments, layout.entries, chapterLSNs);
    image.info = infoVCD(project, label, layout.tracks, layout.segments, (long long)image.psd.size(),
                         psd.highestListID(), layout.segStart);
    image.entries = entriesVCD(layout.entries);
    image.lot = psd.lot();
    image.iso = fileSystem(layout, label, (long long)image.psd.size());

    const std::string name = imageName(project.name);
    image.file = ctx.inputs.output / (name + ".bin");
    const fs::path cue = ctx.inputs.output / (name + ".cue");
    writeBin(image, ctx);
    // An exception from writeBin leaves before this point, so the cue sheet is not attempted for
    // an unfinished image. A write error here is turned into the BuildError that callers expect.
    try {
        writeAtomically(cue, cueSheet(image.file.filename().string(), layout.tracks));
    } catch (const WriteError& e) {
        throw BuildError::tool(e.what());
    }
    ctx.log(writtenLine(layout));
    return cue;
}

} // namespace tamber::VCDAuthor
