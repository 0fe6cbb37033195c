// The Video CD's branch of the disc check, its size and its report section, on small images made
// here: whole and cut sectors, missing sync marks, missing bins and cue sheets.
#include "vcd/VCDDisc.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// The length is given because the mark begins with a zero byte, where a plain C string would end.
const std::string sync("\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0", 12);

// n whole sectors, each with its sync mark except those listed.
std::string sectors(int n, std::vector<int> unmarked = {}) {
    std::string bin;
    for (int i = 0; i < n; ++i) {
        // 12 + 2340 = 2352 bytes, one raw sector. Changing a single byte of the 12 is enough to
        // spoil the mark.
        std::string sector = sync + std::string(2340, char(i));
        if (std::find(unmarked.begin(), unmarked.end(), i) != unmarked.end()) sector[5] = 0;
        bin += sector;
    }
    return bin;
}

// At 75 sectors a second, INDEX 00 is sector 300 and INDEX 01 is sector 450; the report's track
// lengths below follow from these.
const std::string twoTracks = "FILE \"Trip.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                              "  TRACK 02 MODE2/2352\n    INDEX 00 00:04:00\n    INDEX 01 00:06:00\n";

// The same with track 2 at sector 1, so that small images hold both tracks.
const std::string shortTracks = "FILE \"Trip.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                                "  TRACK 02 MODE2/2352\n    INDEX 01 00:00:01\n";

// n whole sectors whose sector 16 holds a volume descriptor counting `counted` sectors.
std::string withFileSystem(int n, std::uint32_t counted) {
    std::string bin = sectors(n);
    // User data starts after 12 bytes of sync, 4 of header and 8 of subheader. n must be at least
    // 17: with fewer sectors this position is past the end and replace() throws.
    const std::size_t at = 16 * 2352 + 24;
    // The literal is split so that the C and D are not read as more digits of the hex escape.
    bin.replace(at, 6, std::string("\x01" "CD001", 6));
    // The count is stored low byte first: 2249 becomes C9 08 00 00.
    for (int i = 0; i < 4; ++i) bin[at + 80 + std::size_t(i)] = char(counted >> (8 * i));
    return bin;
}

DiscCheck::Report check(const fs::path& cue) {
    DiscCheck::Report report;
    DiscCheck::vcd(cue, 0, report);
    return report;
}

} // namespace

// Problems and notes must match in full and in order. The note counts whole sectors only: 3 * 2352
// - 100 = 6956 bytes hold 2. The sync mark of a partial sector is tested all the same, so a
// spoiled third mark is reported beside a note of 2 sectors. Images of 3 or 4 sectors end before
// sector 16 and bring no complaint about the file system.
TEST(VCDCheck, Images) {
    const struct {
        const char* what;
        std::string cue;
        std::optional<std::string> bin;
        std::vector<std::string> problems;
        std::vector<std::string> notes;
    } cases[] = {
        {"whole", shortTracks, sectors(3), {}, {"Video CD: 2 tracks, 3 sectors"}},
        {"cut by 100 bytes", shortTracks, sectors(3).substr(0, 3 * 2352 - 100),
         {"The Video CD image does not end on a whole sector."}, {"Video CD: 2 tracks, 2 sectors"}},
        {"a partial sector is still tested", shortTracks, sectors(3, {2}).substr(0, 2 * 2352 + 100),
         {"The Video CD image does not end on a whole sector.", "1 sectors of the Video CD image have no sync mark."},
         {"Video CD: 2 tracks, 2 sectors"}},
        {"two sectors without their mark", shortTracks, sectors(4, {0, 3}),
         {"2 sectors of the Video CD image have no sync mark."}, {"Video CD: 2 tracks, 4 sectors"}},
        {"the file system's size", shortTracks, withFileSystem(20, 20), {}, {"Video CD: 2 tracks, 20 sectors"}},
        {"cut to whole sectors", shortTracks, withFileSystem(20, 2249),
         {"The Video CD image holds 20 sectors, but its file system counts 2,249."}, {"Video CD: 2 tracks, 20 sectors"}},
        {"padded", shortTracks, withFileSystem(20, 17) + sectors(2),
         {"The Video CD image holds 22 sectors, but its file system counts 17."}, {"Video CD: 2 tracks, 22 sectors"}},
        {"no file system", shortTracks, sectors(20), {"The Video CD image has no file system."},
         {"Video CD: 2 tracks, 20 sectors"}},
        {"a track beyond the end", twoTracks, sectors(3), {"The Video CD image ends before its track 2 begins."},
         {"Video CD: 2 tracks, 3 sectors"}},
        {"a missing bin", twoTracks, std::nullopt, {"The Video CD image cannot be read."}, {}},
        {"a cue sheet without tracks", "FILE \"Trip.bin\" BINARY\n", sectors(1), {"The Video CD image cannot be read."}, {}},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps an earlier case's image from being found where the bin
        // is meant to be missing.
        test::TempDir dir;
        test::writeFile(dir / "Trip.cue", c.cue);
        if (c.bin) test::writeFile(dir / "Trip.bin", *c.bin);
        const DiscCheck::Report report = check(dir / "Trip.cue");
        EXPECT_EQ(report.problems, c.problems) << c.what;
        EXPECT_EQ(report.notes, c.notes) << c.what;
    }
    test::TempDir dir;
    EXPECT_EQ(check(dir / "None.cue").problems, std::vector<std::string>{"The Video CD image cannot be read."});
}

TEST(VCDCheck, PayloadBytes) {
    test::TempDir dir;
    test::writeFile(dir / "Trip.cue", twoTracks);
    test::writeFile(dir / "Trip.bin", sectors(3) + "partial");
    // Each whole sector counts as 2324 bytes of payload, so 3 give 6972; the 7 bytes after them
    // add nothing.
    EXPECT_EQ(DiscCheck::vcdBytes(dir / "Trip.cue"), 3 * 2324);
    // A sheet that cannot be read is measured by itself.
    test::writeFile(dir / "Bad.cue", std::string(2352 * 2, 'x'));
    // 4704 bytes of text make 2 sectors of 2352, counted as 4648 bytes of payload.
    EXPECT_EQ(DiscCheck::vcdBytes(dir / "Bad.cue"), 2 * 2324);
    EXPECT_EQ(DiscCheck::vcdBytes(dir / "None.cue"), 0);
}

// Track 1 ends at track 2's INDEX 00, or at its INDEX 01 when there is no 00: 300 or 450 sectors.
// The last track runs from its INDEX 01 to the end of the image: 1200 - 450 = 750 sectors, or 10
// seconds. Without an image that length is 0, not negative. Sizes are decimal: 1200 * 2352 =
// 2,822,400 bytes, shown as 2.8 MB.
TEST(VCDReport, Sections) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> lines;
    } cases[] = {
        {"no cue sheet", {{"Trip.bin", sectors(1)}}, {"VIDEO CD: could not read it (no .cue file)."}},
        {"an unreadable cue sheet", {{"Trip.cue", "nothing"}}, {"VIDEO CD (Trip.cue)", "  Could not read Trip.cue."}},
        {"the image",
         {{"Trip.cue", twoTracks}, {"Trip.bin", sectors(1200)}},
         {"VIDEO CD (Trip.cue)", "  Image: Trip.bin, 2.8 MB, 1,200 sectors", "  Tracks: 2",
          "    Track 01: 300 sectors (the disc's files and menus)", "    Track 02: 750 sectors, about 0:00:10.00"}},
        {"a second track without INDEX 00",
         {{"Trip.cue", "FILE \"Trip.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\nTRACK 02 MODE2/2352\n"
                       "INDEX 01 00:06:00\n"},
          {"Trip.bin", sectors(600)}},
         {"VIDEO CD (Trip.cue)", "  Image: Trip.bin, 1.4 MB, 600 sectors", "  Tracks: 2",
          "    Track 01: 450 sectors (the disc's files and menus)", "    Track 02: 150 sectors, about 0:00:02.00"}},
        {"the image missing",
         {{"Trip.cue", twoTracks}},
         {"VIDEO CD (Trip.cue)", "  Image: Trip.bin, 0.0 KB, 0 sectors (missing)", "  Tracks: 2",
          "    Track 01: 300 sectors (the disc's files and menus)", "    Track 02: 0 sectors, about 0:00:00.00"}},
        {"two cue sheets: the first by name",
         {{"B.cue", twoTracks}, {"A.cue", "FILE \"A.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n"},
          {"A.bin", sectors(2)}},
         {"VIDEO CD (A.cue)", "  Image: A.bin, 4.7 KB, 2 sectors", "  Tracks: 1",
          "    Track 01: 2 sectors (the disc's files and menus)"}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // The case with two cue sheets writes B.cue before A.cue, so taking the first one written
        // would fail.
        for (const auto& [name, bytes] : c.files) test::writeFile(dir / name, bytes);
        DiscReport::Lines lines;
        DiscReport::vcd(dir.path(), lines);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}
