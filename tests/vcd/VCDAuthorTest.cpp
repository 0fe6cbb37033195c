// The Video CD author's steps that need no encoder: the layout of segments, tracks and entry
// points, the file system's directories, the cue sheet, the names and the log line.
#include "outcome/BuildError.h"
#include "vcd/CueSheet.h"
#include "vcd/VCDAuthorDetail.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::VCDAuthor;

namespace {

// Only the file name and the pack count are given; the start, first item and item count are for
// layOut to work out.
std::vector<Segment> stills(std::vector<int> packs) {
    std::vector<Segment> out;
    for (size_t i = 0; i < packs.size(); ++i) out.push_back({"item" + std::to_string(i + 1) + ".mpg", packs[i]});
    return out;
}

// The start and entry points stay unset, because layOut has to place each track after the one
// before it.
std::vector<Track> videos(std::vector<int> packs) {
    std::vector<Track> out;
    for (size_t i = 0; i < packs.size(); ++i) {
        Track t;
        t.mpeg = "avseq" + std::to_string(i + 1) + ".mpg";
        t.packs = packs[i];
        t.pal = true;
        out.push_back(t);
    }
    return out;
}

} // namespace

// One menu of 100 packs, two videos of 1000 and 2000 packs, a PSD of one sector.
TEST(VCDAuthorLayout, TheWorkedExample) {
    // A PSD this short leaves the segments at sector 225. The one still fills a whole item of 150
    // sectors, so the tracks begin at 225 + 150 = 375.
    const Layout l = layOut(1000, stills({100}), videos({1000, 2000}), {});
    EXPECT_EQ(l.segStart, 225);
    ASSERT_EQ(l.segments.size(), 1u);
    EXPECT_EQ(l.segments[0].start, 225);
    EXPECT_EQ(l.segments[0].first, 0);
    EXPECT_EQ(l.segments[0].count, 1);
    EXPECT_EQ(l.end, 375);
    EXPECT_EQ(l.tracks[0].start, 375);
    // An entry point lies 180 sectors into its track: 150 of pregap, then 30 of margin before the
    // first pack. Here 375 + 180 = 555.
    EXPECT_EQ(l.tracks[0].entryLSNs, std::vector<int>{555});
    // A track takes 225 sectors beyond its packs, so the second starts at 375 + 225 + 1000 = 1600,
    // and the disc ends at 1600 + 225 + 2000 = 3825.
    EXPECT_EQ(l.tracks[1].start, 1600);
    EXPECT_EQ(l.tracks[1].entryLSNs, std::vector<int>{1780});
    EXPECT_EQ(l.total, 3825);
    // Track 1 is the file system's, so the first video is track 2.
    EXPECT_EQ(l.entries, (std::vector<EntryPoint>{{2, 555}, {3, 1780}}));

    const ISO9660 iso = fileSystem(l, "TRIP", 1000);
    ASSERT_EQ(iso.dirs.at("SEGMENT").size(), 1u);
    EXPECT_EQ(iso.dirs.at("SEGMENT")[0].name, "ITEM0001.DAT");
    EXPECT_EQ(iso.dirs.at("SEGMENT")[0].lsn, 225);
    // The size covers the whole item and not just the still's 100 packs: 150 * 2048 = 307200.
    EXPECT_EQ(iso.dirs.at("SEGMENT")[0].size, 307'200);
    EXPECT_EQ(iso.dirs.at("MPEGAV")[0].name, "AVSEQ01.DAT");
    // The file begins after the pregap, at 375 + 150 = 525, and takes in the margins around the
    // packs: (1000 + 75) * 2048 = 2201600.
    EXPECT_EQ(iso.dirs.at("MPEGAV")[0].lsn, 525);
    EXPECT_EQ(iso.dirs.at("MPEGAV")[0].size, 2'201'600);
    EXPECT_EQ(iso.dirs.at("MPEGAV")[1].lsn, 1750);
    EXPECT_EQ(iso.dirs.at("MPEGAV")[1].size, 4'249'600);
    EXPECT_EQ(iso.dirs.at("VCD").size(), 4u);
    // A directory must exist even when it holds nothing; at() throws if it is absent.
    EXPECT_TRUE(iso.dirs.at("CDI").empty());
    EXPECT_TRUE(iso.dirs.at("EXT").empty());

    // Times are sectors at 75 a second counted from the start of the bin: 375 is 00:05:00, and
    // 1600 is 21 * 75 + 25, so 00:21:25.
    EXPECT_EQ(cueSheet("Trip.bin", l.tracks), "FILE \"Trip.bin\" BINARY\n"
                                              "  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                                              "  TRACK 02 MODE2/2352\n    INDEX 00 00:05:00\n    INDEX 01 00:07:00\n"
                                              "  TRACK 03 MODE2/2352\n    INDEX 00 00:21:25\n    INDEX 01 00:23:25\n");
    EXPECT_EQ(writtenLine(l), "Video CD written: 2 tracks, 1 menus, 2 entry points, 3825 sectors (8 MB of MPEG space)");
}

TEST(VCDAuthorLayout, AreasMoveWithThePSDAndTheMenus) {
    // Segments start at 225 until the PSD outgrows its room at 41 sectors, then move one sector
    // for each sector more; a single byte past 41 counts as the 42nd. Without menus the tracks
    // still wait for sector 300, or for the PSD's end if that is later, as with 117 sectors (301).
    // Stills take whole items of 150: 151 packs need two and the next still one, so the tracks
    // start at 225 + 450 = 675.
    const struct {
        const char* what;
        long long psd;
        std::vector<int> menus;
        int segStart, end;
    } cases[] = {
        {"no menus, small PSD", 100, {}, 225, 300},
        {"PSD of 41 sectors", 41 * 2048, {}, 225, 300},
        {"PSD of 42 sectors", 41 * 2048 + 1, {}, 226, 300},
        {"PSD of 117 sectors, no menus", 117 * 2048, {}, 301, 301},
        {"one menu", 100, {1}, 225, 375},
        {"a still of exactly 150 packs", 100, {150}, 225, 375},
        {"a still of 151 packs, then one more", 100, {151, 10}, 225, 675},
    };
    for (const auto& c : cases) {
        const Layout l = layOut(c.psd, stills(c.menus), videos({10}), {});
        EXPECT_EQ(l.segStart, c.segStart) << c.what;
        EXPECT_EQ(l.end, c.end) << c.what;
        EXPECT_EQ(l.tracks[0].start, c.end) << c.what;
    }
    // Item files are numbered by item and not by still. The first still holds items 1 and 2, so
    // the second one's file is ITEM0003.
    const Layout two = layOut(100, stills({151, 10}), {}, {});
    EXPECT_EQ(two.segments[0].count, 2);
    EXPECT_EQ(two.segments[1].first, 2);
    EXPECT_EQ(fileSystem(two, "", 100).dirs.at("SEGMENT")[1].name, "ITEM0003.DAT");
}

TEST(VCDAuthorLayout, ChaptersBecomeEntryPoints) {
    // Packs 40 and 40 (the same pack), none found, then 90.
    const Layout l = layOut(100, {}, videos({100, 100}), {{40, 40, std::nullopt, 90}, {}});
    const Track& t = l.tracks[0];
    // The list keeps one place for the start and one for each chapter, so a chapter's index still
    // finds its sector. Pack 40 is 480 + 40 = 520, and a chapter without a pack takes the sector
    // of the one before it.
    EXPECT_EQ(t.chapterLSNs, (std::vector<int>{480, 520, 520, 520, 570}));
    // Repeated sectors are dropped here, so the five places give three entry points.
    EXPECT_EQ(t.entryLSNs, (std::vector<int>{480, 520, 570}));
    EXPECT_EQ(l.tracks[1].entryLSNs, std::vector<int>{l.tracks[1].start + 180});
    EXPECT_EQ(l.entries.size(), 4u);
    EXPECT_EQ(l.entries[3].track, 3);
}

TEST(VCDAuthorLayout, FiveHundredEntryPointsAtMost) {
    std::vector<std::optional<int>> chapters;
    // The start of the video is an entry point too, so 499 chapters at different packs make
    // exactly 500.
    for (int i = 1; i < 500; ++i) chapters.push_back(i);
    EXPECT_EQ(layOut(100, {}, videos({600}), {chapters}).entries.size(), 500u);
    chapters.push_back(500);
    try {
        layOut(100, {}, videos({600}), {chapters});
        // Reached only if layOut accepts the 501st entry point without throwing.
        ADD_FAILURE();
    } catch (const BuildError& e) {
        EXPECT_EQ(e.kind(), BuildError::Kind::check);
        EXPECT_EQ(std::string(e.what()), "A Video CD can hold 500 chapters in all; this one has 501.");
    }
}

TEST(VCDAuthorLayout, TheTwelfthVideoIsTrackThirteen) {
    const Layout l = layOut(100, {}, videos(std::vector<int>(12, 10)), {});
    // File names count the videos while the cue sheet counts tracks, so the two numbers differ by
    // one.
    EXPECT_EQ(fileSystem(l, "", 100).dirs.at("MPEGAV")[11].name, "AVSEQ12.DAT");
    const std::string sheet = cueSheet("a.bin", l.tracks);
    EXPECT_NE(sheet.find("  TRACK 13 MODE2/2352\n    INDEX 00 " + cueTime(l.tracks[11].start) + "\n    INDEX 01 " +
                         cueTime(l.tracks[11].start + 150) + "\n"),
              std::string::npos);
    // Nothing may follow the last track's INDEX 01.
    EXPECT_TRUE(sheet.ends_with("INDEX 01 " + cueTime(l.tracks[11].start + 150) + "\n"));
}

TEST(VCDAuthorNames, VolumeLabels) {
    // An accented letter becomes one underscore although it takes two bytes in UTF-8; spaces
    // become underscores as well.
    EXPECT_EQ(volumeLabel("Été à Paris"), "_T____PARIS");
    EXPECT_EQ(volumeLabel("holiday 2026"), "HOLIDAY_2026");
    // Labels are cut at 32 characters.
    EXPECT_EQ(volumeLabel(std::string(40, 'a')), std::string(32, 'A'));
    EXPECT_EQ(volumeLabel(""), "");
}

// A quote or a line break in the project's name would end the cue sheet's FILE name early.
TEST(VCDAuthorNames, ImageNames) {
    // Characters that would break the path or the quoted name are replaced one for one. A name of
    // dots alone would point at a folder, so it gets the fallback, as an empty name does.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Holiday 1/2", "Holiday 1-2"},
        {"The \"Big\" Day", "The 'Big' Day"},
        {"Two\nlines", "Two lines"},
        {"..", "Untitled Disc"},
        {"", "Untitled Disc"},
    };
    for (const auto& c : cases) EXPECT_EQ(imageName(c.name), c.file) << c.name;
}

TEST(VCDAuthorNames, CueTimes) {
    // No 150-sector offset is added, unlike in a sector header: sector 0 is time zero. The last
    // frame of a second is 74, so 224 = 2 * 75 + 74.
    EXPECT_EQ(cueTime(0), "00:00:00");
    EXPECT_EQ(cueTime(224), "00:02:74");
    EXPECT_EQ(cueTime(4500 * 3 + 75 * 59 + 1), "03:59:01");
}
