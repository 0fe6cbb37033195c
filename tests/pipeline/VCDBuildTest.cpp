// Whole Video CD builds from generated media, PAL and NTSC, judged by readers nobody here wrote:
// vcd-info and vcdxrip (vcdimager), cd-info (libcdio), ffprobe on what vcdxrip extracts, and
// vcdxbuild laying out the same MPEG files for a comparison of every MPEG sector.
#include "pipeline/VCDSample.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "outcome/ReportText.h"
#include "pipeline/BuildSequence.h"
#include "vcd/CueSheet.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <charconv>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// ffmpeg makes the media and the others read the disc or lay it out again, so a test that lacks
// one of them is skipped and does not fail.
bool haveReaders() {
    for (const char* tool : {"ffmpeg", "ffprobe", "vcd-info", "vcdxrip", "vcdxbuild", "cd-info"})
        if (!test::haveTool(tool)) return false;
    return true;
}

// One finished build together with the folder its result points into. The mutex makes it
// impossible to move, which is why build() hands it out by pointer.
struct Built {
    test::TempDir dir;
    std::mutex lock;  // log lines come from the encode threads too
    std::string log;
    BuildSequence::Result result;
    fs::path work() const { return dir / "Trip" / "Build" / "Work"; }
};

// Builds the sample project from start to finish and keeps its log. Gives null when the sample
// could not be made, which the caller has to test.
std::unique_ptr<Built> build(TVStandard standard) {
    auto b = std::make_unique<Built>();
    const auto project = test::vcdSample(b->dir / "Trip", standard);
    if (!project) return nullptr;
    // The callback gets the plain pointer because b itself is moved out on return; the object on
    // the heap keeps its address.
    const auto shared = BuildSequence::context(project->forDisc(), b->dir / "Trip" / "Build",
                                               [raw = b.get()](const std::string& line) {
                                                   const std::lock_guard held(raw->lock);
                                                   raw->log += line + "\n";
                                               },
                                               [](const std::string&, double) {});
    b->result = BuildSequence::run(*shared, {}, {});
    return b;
}

// A Video CD sector carries one MPEG pack of 2324 bytes, so this is also the number of sectors the
// file takes on the disc.
int packsOf(const fs::path& mpeg) { return int(fs::file_size(mpeg) / 2324); }

// Per MPEG track, each pack's offset from INDEX 01 and its 2324 bytes, as a player reads them.
std::vector<std::vector<std::pair<int, std::string>>> mpegSectors(const fs::path& cue) {
    const auto sheet = VCDAuthor::parseCue(cue);
    const std::string bin = test::readFile(sheet.bin);
    const int sectors = int(bin.size() / 2352);
    std::vector<std::vector<std::pair<int, std::string>>> tracks;
    // Starts at 1 to pass over the data track, so element 0 of the result is CD track 2.
    for (size_t k = 1; k < sheet.tracks.size(); ++k) {
        // A track is read up to the next one's INDEX 01, or to the end of the image for the last.
        // That takes in the next pre-gap, whose sectors the test for a pack header then leaves
        // out.
        const int end = k + 1 < sheet.tracks.size() ? sheet.tracks[k + 1].index1 : sectors;
        std::vector<std::pair<int, std::string>> packs;
        for (int s = sheet.tracks[k].index1; s < end; ++s) {
            // A raw sector of 2352 bytes opens with 12 bytes of sync, 4 of header and 8 of
            // subheader, hence 24. The 2324 bytes of payload follow, and the last 4 are the
            // checksum field.
            const std::string payload = bin.substr(size_t(s) * 2352 + 24, 2324);
            // The pack start code begins with zero bytes, so the string needs its length given or
            // it would come out empty. Sectors without the code are skipped, but the offset still
            // counts them, so a pack in the wrong place is noticed.
            if (payload.starts_with(std::string("\0\0\1\xBA", 4))) packs.emplace_back(s - sheet.tracks[k].index1, payload);
        }
        tracks.push_back(std::move(packs));
    }
    return tracks;
}

// vcd-info's entries per track number.
std::map<int, int> entriesPerTrack(const std::string& vcdInfo) {
    std::map<int, int> count;
    // The track numbers in these lines count the MPEG tracks from 1, so vcd-info's track 1 is
    // track 2 of the cue sheet.
    const std::regex entry(R"(ENTRY\[\d+\]: track#\s+(\d+))");
    for (auto it = std::sregex_iterator(vcdInfo.begin(), vcdInfo.end(), entry); it != std::sregex_iterator(); ++it)
        ++count[std::stoi((*it)[1])];
    return count;
}

// The LSNs vcd-info gives the entries of one track, in order.
std::vector<int> entryLSNs(const std::string& vcdInfo, int track) {
    std::vector<int> found;
    const std::regex entry(R"(ENTRY\[\d+\]: track#\s+(\d+) \(SEQUENCE\[\d+\]\), LSN\s+(\d+))");
    for (auto it = std::sregex_iterator(vcdInfo.begin(), vcdInfo.end(), entry); it != std::sregex_iterator(); ++it)
        if (std::stoi((*it)[1]) == track) found.push_back(std::stoi((*it)[2]));
    return found;
}

// When the first key picture at or after byte `pos` of the MPEG file is shown, from its first
// picture, as ffprobe reads the packets.
std::optional<double> keyPictureFrom(const fs::path& mpeg, long pos) {
    const auto r = test::run({"ffprobe", "-v", "error", "-select_streams", "v", "-show_packets", "-show_entries",
                              "packet=pts_time,pos,flags", "-of", "csv=p=0", mpeg.string()});
    std::optional<double> first;
    std::istringstream lines(r.out);
    // "pts,pos,flags", read without the locale (a German one would want decimal commas).
    for (std::string line; std::getline(lines, line);) {
        // When the first comma is missing the second search starts again at 0; that does no harm,
        // as the next line drops such a line.
        const size_t comma = line.find(','), second = line.find(',', comma + 1);
        if (comma == std::string::npos || second == std::string::npos) continue;
        double pts = 0;
        long at = 0;
        // Lines whose time or position is not a number, such as "N/A", are passed over.
        if (std::from_chars(line.data(), line.data() + comma, pts).ec != std::errc() ||
            std::from_chars(line.data() + comma + 1, line.data() + second, at).ec != std::errc())
            continue;
        // Times are given from the first readable packet because an MPEG stream need not start at
        // zero.
        if (!first) first = pts;
        // The flags field starts with K for a key picture. The position test comes first, so key
        // pictures before the entry point do not count.
        if (at >= pos && line.compare(second + 1, 1, "K") == 0) return pts - *first;
    }
    return std::nullopt;
}

std::string vcdInfo(const fs::path& cue) {
    const auto r = test::run({"vcd-info", "--no-banner", "--cue-file", cue.string(), "--show-info-all",
                              "--show-entries-all", "--show-psd"});
    EXPECT_EQ(r.status, 0);
    // Anything on the error stream counts as a failure, even when the tool exits with 0.
    EXPECT_EQ(r.err, "");
    return r.out;
}

// The play list a selection's button leads to, as the sequences it plays.
std::vector<std::string> playedBy(const std::string& xml, const std::string& list) {
    // [\s\S] is used because a dot does not match line ends here, and the lazy *? stops at the
    // first closing tag, so that the next list is not taken in. The id goes into the pattern as it
    // is and must hold no regex characters.
    const std::regex block("<playlist id=\"" + list + "\">([\\s\\S]*?)</playlist>");
    std::smatch m;
    // An unknown id gives an empty list, which then fails the caller's comparison.
    if (!std::regex_search(xml, m, block)) return {};
    std::vector<std::string> items;
    // A named copy, because the iterators below point into it for the whole loop.
    const std::string body = m[1];
    const std::regex item("<play-item ref=\"([^\"]+)\"/>");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), item); it != std::sregex_iterator(); ++it)
        items.push_back((*it)[1]);
    return items;
}

// Judges one disc step by step, later steps using what earlier ones gathered: the cue sheet and
// log, vcd-info, the files vcdxrip extracts, cd-info against the report, and last a second layout
// by vcdxbuild. A failed ASSERT leaves this function only, so the caller still goes on to the next
// standard.
void judge(const Built& b, TVStandard standard) {
    const bool pal = standard == TVStandard::pal;
    const fs::path cue = b.result.made.cueSheet.value();
    const fs::path bin = cue.parent_path() / "Trip.bin";
    EXPECT_EQ(cue, b.dir / "Trip" / "Build" / "Trip (Video CD)" / "Trip.cue");
    EXPECT_EQ(b.result.image, cue);
    ASSERT_TRUE(fs::exists(bin));
    EXPECT_EQ(fs::file_size(bin) % 2352, 0u);

    // The cue sheet: the data track, then each video 150 sectors after its pre-gap.
    const int first = 375, second = first + 180 + packsOf(b.work() / "avseq1.mpg") + 45;
    EXPECT_EQ(test::readFile(cue), "FILE \"Trip.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                                   "  TRACK 02 MODE2/2352\n    INDEX 00 00:05:00\n    INDEX 01 00:07:00\n"
                                   "  TRACK 03 MODE2/2352\n    INDEX 00 " +
                                       VCDAuthor::cueTime(second) + "\n    INDEX 01 " +
                                       VCDAuthor::cueTime(second + 150) + "\n");
    EXPECT_NE(b.log.find("Video CD written: 2 tracks, 1 menus, 3 entry points, "), std::string::npos) << b.log;
    EXPECT_NE(b.log.find("Disc check: passed"), std::string::npos) << b.log;

    const std::string info = vcdInfo(cue);
    // NOS is the number of selections in the menu's list, here its two buttons, whose targets are
    // followed further down.
    for (const char* line : {"ID: `VIDEO_CD'", "version: 0x02", "entries: 3", "number of segments: 1",
                             "selection list descriptor", "NOS: 2", "play list descriptor"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    EXPECT_EQ(info.find("warning"), std::string::npos) << info;
    // One entry for the start of the first video, and two for the second: its start and its
    // chapter.
    EXPECT_EQ(entriesPerTrack(info), (std::map<int, int>{{1, 1}, {2, 2}})) << info;
    // The chapter at 5 s: its entry's sector opens the group of the picture shown at 5 s.
    const auto entries = entryLSNs(info, 2);
    // Asserted because both entries are indexed next.
    ASSERT_EQ(entries.size(), 2u) << info;
    // The first entry marks the start of the track, so the distance in sectors times 2324 is the
    // byte position in the MPEG file. Entries 600 sectors apart would mean byte 1394400.
    const auto chapter = keyPictureFrom(b.work() / "avseq2.mpg", long(entries[1] - entries[0]) * 2324);
    ASSERT_TRUE(chapter);
    // Half a frame with a little to spare: 0.020 s at 25 frames a second and about 0.0167 s at
    // 29.97. A neighbouring frame would already be too far off.
    EXPECT_NEAR(*chapter, 5.0, pal ? 0.021 : 0.017);

    // Extracted as a player's reader sees the disc.
    const fs::path rip = b.dir / "rip";
    fs::create_directories(rip);
    // vcdxrip writes into the current directory, so env -C starts it in the folder made for it.
    const auto ripped = test::run({"env", "-C", rip.string(), "vcdxrip", "--cue-file", cue.string()});
    ASSERT_EQ(ripped.status, 0) << ripped.err;
    for (const char* file : {"avseq01.mpg", "avseq02.mpg", "item0001.mpg"}) {
        ASSERT_TRUE(fs::exists(rip / file)) << file;
        const auto probe = test::run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height,sample_rate",
                                      "-of", "compact", (rip / file).string()});
        EXPECT_NE(probe.out.find(std::string("codec_name=mpeg1video|width=352|height=") + (pal ? "288" : "240")),
                  std::string::npos)
            << file << ": " << probe.out;
        EXPECT_NE(probe.out.find("codec_name=mp2|sample_rate=44100"), std::string::npos) << file << ": " << probe.out;
    }
    const std::string xml = test::readFile(rip / "videocd.xml");
    std::smatch selection;
    // Finds the selection list that shows the menu's segment and captures the play lists of its
    // two buttons, in button order.
    ASSERT_TRUE(std::regex_search(xml, selection, std::regex(
        "<selection id=\"[^\"]+\">[\\s\\S]*?<play-item ref=\"segment-0000\"/>\\s*<select ref=\"([^\"]+)\"/>\\s*"
        "<select ref=\"([^\"]+)\"/>\\s*</selection>")))
        << xml;
    // The first button plays one video and the second plays both in a row.
    EXPECT_EQ(playedBy(xml, selection[1]), std::vector<std::string>{"sequence-00"}) << xml;
    EXPECT_EQ(playedBy(xml, selection[2]), (std::vector<std::string>{"sequence-00", "sequence-01"})) << xml;

    // libcdio's reader: three tracks, the first of them XA data.
    const auto tracks = test::run({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue.string()});
    EXPECT_EQ(tracks.status, 0) << tracks.err;
    EXPECT_NE(tracks.out.find("CD-ROM Track List (1 - 3)"), std::string::npos) << tracks.out;
    // Sector 0 is shown as 00:02:00 because CD times count the 150 sectors that come before it.
    EXPECT_TRUE(std::regex_search(tracks.out, std::regex(R"(\n\s*1: 00:02:00\s+000000 XA)"))) << tracks.out;
    EXPECT_NE(tracks.out.find("Video CD"), std::string::npos) << tracks.out;

    // The report's track lengths are cd-info's track starts apart (less the next pre-gap).
    std::vector<int> starts;
    // Captures the sector column. The lead-out has a line of the same form, so three tracks give
    // four numbers, and the last of them ends track 3.
    const std::regex start(R"(\n\s*\d+: \d\d:\d\d:\d\d\s+(\d+) )");
    for (auto it = std::sregex_iterator(tracks.out.begin(), tracks.out.end(), start); it != std::sregex_iterator(); ++it)
        starts.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(starts.size(), 4u) << tracks.out;
    const std::string report = test::readFile(b.result.report.value());
    EXPECT_NE(report.find("  Tracks: 3\n"), std::string::npos) << report;
    // The data track starts at 0, so its length is the start of track 2 less that track's pre-gap:
    // 525 - 150 = 375, the same 375 the cue sheet gives.
    EXPECT_NE(report.find("    Track 01: " + DiscReport::grouped(starts[1] - 150) + " sectors (the disc's files and menus)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("    Track 02: " + DiscReport::grouped(starts[2] - 150 - starts[1]) + " sectors, about "),
              std::string::npos)
        << report;
    // No pre-gap follows the last track, so nothing is taken off before the lead-out.
    EXPECT_NE(report.find("    Track 03: " + DiscReport::grouped(starts[3] - starts[2]) + " sectors, about "),
              std::string::npos)
        << report;

    // vcdimager lays out the same MPEG files from the extracted description.
    const fs::path theirs = b.dir / "theirs";
    fs::create_directories(theirs);
    // Points the extracted description at the MPEG files of the build, so that vcdxbuild gets the
    // same input as our writer. The names differ: avseq01.mpg in the description is avseq1.mpg in
    // the work folder. The folder's path becomes part of a replacement text, where a dollar sign
    // would have a special meaning.
    std::string control = std::regex_replace(xml, std::regex("src=\"avseq0(\\d).mpg\""),
                                             "src=\"" + b.work().string() + "/avseq$1.mpg\"");
    control = std::regex_replace(control, std::regex("src=\"item0001.mpg\""), "src=\"" + b.work().string() + "/item1.mpg\"");
    test::writeFile(theirs / "videocd.xml", control);
    const auto made = test::run({"env", "-C", theirs.string(), "vcdxbuild", "--cue-file=theirs.cue",
                                 "--bin-file=theirs.bin", "videocd.xml"});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_EQ(VCDAuthor::parseCue(theirs / "theirs.cue").tracks.size(), 3u);
    EXPECT_EQ(entriesPerTrack(vcdInfo(theirs / "theirs.cue")), entriesPerTrack(info));
    const auto ours = mpegSectors(cue), peer = mpegSectors(theirs / "theirs.cue");
    ASSERT_EQ(ours.size(), peer.size());
    for (size_t k = 0; k < ours.size(); ++k) {
        // Every pack of the source file has to turn up in the image, and no other sector may have
        // been taken for one.
        EXPECT_EQ(ours[k].size(), size_t(packsOf(b.work() / ("avseq" + std::to_string(k + 1) + ".mpg")))) << k;
        // Compares offset and bytes of each pack. EXPECT_TRUE keeps a failure from printing whole
        // tracks, and k + 2 is the track's number on the CD.
        EXPECT_TRUE(ours[k] == peer[k]) << "track " << k + 2;
    }
}

} // namespace

TEST(VCDBuild, PALAndNTSCReadBackEverywhere) {
    if (!haveReaders()) GTEST_SKIP() << "needs ffmpeg, vcdimager and libcdio-utils";
    for (TVStandard standard : {TVStandard::pal, TVStandard::ntsc}) {
        // Names the standard in each failure reported from inside judge.
        SCOPED_TRACE(standard == TVStandard::pal ? "PAL" : "NTSC");
        const auto built = build(standard);
        ASSERT_TRUE(built);
        judge(*built, standard);
    }
}

// Cancelled while the bin is written (the writer tests every 2000 sectors): no cue sheet, and the
// half image goes with the disc folder.
TEST(VCDBuild, CancelledWhileWritingLeavesNoImage) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    test::TempDir dir;
    const auto project = test::vcdSample(dir / "Trip", TVStandard::pal, "Trip", 16);
    ASSERT_TRUE(project);
    // The progress callback needs the context, which does not exist until context() returns, so it
    // goes through this pointer. It has to be set before run().
    BuildContext* running = nullptr;
    bool writing = false;
    const auto ctx = BuildSequence::context(project->forDisc(), dir / "Trip" / "Build", [](const std::string&) {},
                                            [&](const std::string& stage, double) {
                                                // Cancels on the first report of the writing stage
                                                // and ignores the later ones.
                                                if (stage != "Writing the Video CD" || writing) return;
                                                writing = true;
                                                running->cancel();
                                            });
    running = ctx.get();
    try {
        BuildSequence::run(*ctx, {}, {});
        ADD_FAILURE() << "built";
    } catch (const BuildError& e) {
        EXPECT_TRUE(e.isCancelled()) << e.what();
    }
    // Shows that the writing had begun, so the files missing below were cleared away or never
    // completed, and not just never reached.
    EXPECT_TRUE(writing);
    EXPECT_FALSE(fs::exists(ctx->inputs.output / "Trip.cue"));
    EXPECT_FALSE(fs::exists(ctx->inputs.output / "Trip.bin"));
}

// A slideshow is a track like a video, each slide a chapter; without menus the first track starts
// at LSN 300 and the disc has no segment.
TEST(VCDBuild, ASlideshowWithoutMenus) {
    if (!haveReaders()) GTEST_SKIP() << "needs ffmpeg, vcdimager and libcdio-utils";
    test::TempDir dir;
    auto project = test::vcdSample(dir / "Trip", TVStandard::ntsc);
    ASSERT_TRUE(project);
    std::vector<std::string> pictures;
    for (const char* colour : {"navy", "olive"}) {
        const auto picture = dir / "Trip" / "Assets" / (std::string(colour) + ".png");
        // Each picture is a single frame of plain colour from ffmpeg's own source, so the test
        // needs no image files.
        ASSERT_EQ(test::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", std::string("color=c=") + colour + ":size=320x240",
                             "-frames:v", "1", picture.string()})
                      .status,
                  0);
        pictures.push_back(picture.string());
    }
    MediaItem show;
    show.name = "Pictures";
    show.kind = MediaKind::slideshow;
    Slideshow slides;
    slides.slideLength = 2;
    for (const auto& path : pictures) slides.slides.push_back({UUID::random(), path, std::nullopt, std::nullopt});
    show.slideshow = slides;
    show.endAction = PlayTarget::nextMedia();
    // The list on the right copies the video before the assignment replaces the media it comes
    // from. The slideshow goes first and so becomes track 2 of the disc.
    project->media = {show, project->media[0]};
    project->menus = CowList<DiscMenu>();
    project->playlists = CowList<Playlist>();
    // The menus are gone, so first play has to name a media item.
    project->firstPlay = PlayTarget::media(show.id);

    const auto ctx = BuildSequence::context(project->forDisc(), dir / "Trip" / "Build", [](const std::string&) {},
                                            [](const std::string&, double) {});
    const auto result = BuildSequence::run(*ctx, {}, {});
    const fs::path cue = result.made.cueSheet.value();
    const auto sheet = VCDAuthor::parseCue(cue);
    ASSERT_EQ(sheet.tracks.size(), 3u);
    // 75 sectors earlier than the 375 of the disc with a menu that judge looks at.
    EXPECT_EQ(sheet.tracks[1].index0, 300);
    const std::string info = vcdInfo(cue);
    EXPECT_NE(info.find("number of segments: 0"), std::string::npos) << info;
    // Two slides give the first track two entries, and the video after it has just its start.
    EXPECT_EQ(entriesPerTrack(info), (std::map<int, int>{{1, 2}, {2, 1}})) << info;
    const fs::path rip = dir / "rip";
    fs::create_directories(rip);
    ASSERT_EQ(test::run({"env", "-C", rip.string(), "vcdxrip", "--cue-file", cue.string()}).status, 0);
    const auto probe = test::run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height", "-of",
                                  "compact", (rip / "avseq01.mpg").string()});
    // The pictures are 320x240, but the track has the full NTSC size.
    EXPECT_NE(probe.out.find("codec_name=mpeg1video|width=352|height=240"), std::string::npos) << probe.out;
}
