// Reading the Video CD's cue sheet: the sheets our author writes, those of other programs, and
// sheets that name no bin or no track.
#include "vcd/CueSheet.h"
#include "outcome/BuildError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using VCDAuthor::CueTrack;
namespace fs = std::filesystem;

namespace {

// The folder is given as text, so these tests need no files; a bin name is joined to /discs.
VCDAuthor::Cue parse(const std::string& text) { return VCDAuthor::parseCueText(text, "/discs"); }

} // namespace

TEST(CueRead, TheAuthorsSheet) {
    const auto cue = parse("FILE \"Holiday 1-2.bin\" BINARY\n"
                           "  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                           "  TRACK 02 MODE2/2352\n    INDEX 00 00:05:00\n    INDEX 01 00:07:00\n"
                           "  TRACK 03 MODE2/2352\n    INDEX 00 00:21:25\n    INDEX 01 00:23:25\n");
    EXPECT_EQ(cue.bin, fs::path("/discs/Holiday 1-2.bin"));
    // There are 75 frames to a second, so 00:21:25 is 21 * 75 + 25 = 1600 and 00:23:25 is 1750.
    // Track 1 has no INDEX 00, which must stay nullopt and not become 0.
    const std::vector<CueTrack> expected{{1, std::nullopt, 0}, {2, 375, 525}, {3, 1600, 1750}};
    EXPECT_EQ(cue.tracks, expected);
}

// Odd lines do not make a sheet unreadable. A time that cannot be read counts as 0, a track
// without INDEX 01 starts at 0, and the track numbered xx gets 2 as the second one. Frame 74 is
// the highest in a second: 2 * 75 + 74 = 224. INDEX 02 and an index before the first track leave
// no trace in the result.
TEST(CueRead, LinesAsOtherProgramsWriteThem) {
    const struct {
        const char* what;
        std::string text;
        std::vector<CueTrack> tracks;
    } cases[] = {
        {"CR LF and tabs", "FILE \"a.bin\" BINARY\r\n\tTRACK 01 MODE2/2352\r\n\t\tINDEX 00 00:00:00\r\n\t\tINDEX 01 00:02:00\r\n",
         {{1, 0, 150}}},
        {"frames 74", "FILE \"a.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:02:74\n", {{1, std::nullopt, 224}}},
        {"a time of two parts", "FILE \"a.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 2:00\n", {{1, std::nullopt, 0}}},
        {"a track number that is no number", "FILE \"a.bin\" BINARY\nTRACK 01 MODE2/2352\nTRACK xx MODE2/2352\n",
         {{1, std::nullopt, 0}, {2, std::nullopt, 0}}},
        {"runs of spaces", "FILE \"a.bin\" BINARY\nTRACK    07   MODE2/2352\nINDEX   01   00:00:10\n", {{7, std::nullopt, 10}}},
        {"index 02 and an index before any track",
         "FILE \"a.bin\" BINARY\nINDEX 01 00:01:00\nTRACK 01 MODE2/2352\nINDEX 02 00:09:00\nINDEX 01 00:00:05\n",
         {{1, std::nullopt, 5}}},
        {"a time beyond any number", "FILE \"a.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 99999999999:00:00\n",
         {{1, std::nullopt, 0}}},
    };
    for (const auto& c : cases) {
        const auto cue = parse(c.text);
        EXPECT_EQ(cue.tracks, c.tracks) << c.what;
        EXPECT_EQ(cue.bin, fs::path("/discs/a.bin")) << c.what;
    }
}

TEST(CueRead, TheLastFileLineAndTheOuterQuotesCount) {
    const auto cue = parse("FILE \"old.bin\" BINARY\nFILE \"say \"hi\".bin\" BINARY\nTRACK 01 MODE2/2352\n");
    // The name runs from the first quote of the line to the last, so quotes inside it survive. The
    // earlier FILE line is replaced.
    EXPECT_EQ(cue.bin, fs::path("/discs/say \"hi\".bin"));
}

TEST(CueRead, NoBinOrNoTrackCannotBeRead) {
    // The sheet with the unquoted a.bin does have a track, so it fails for its name alone: a name
    // without quotes counts as no bin.
    for (const std::string text : {"TRACK 01 MODE2/2352\nINDEX 01 00:00:00\n", "FILE \"a.bin\" BINARY\n",
                                   "FILE a.bin BINARY\nTRACK 01 MODE2/2352\n", ""}) {
        try {
            parse(text);
            ADD_FAILURE() << text;
        } catch (const BuildError& e) {
            EXPECT_EQ(std::string(e.what()), "The Video CD cue sheet could not be read.") << text;
        }
    }
}

TEST(CueRead, OnlyABinBesideTheSheet) {
    // A sheet from elsewhere must not point the burner, the check or the report at other files.
    for (const std::string name : {"../x.bin", "/etc/passwd", "sub/x.bin", "..", ".", "./x.bin", "x.bin/"}) {
        try {
            // Track and index are valid here, so the name is the one reason to refuse.
            parse("FILE \"" + name + "\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n");
            ADD_FAILURE() << name;
        } catch (const BuildError& e) {
            EXPECT_EQ(std::string(e.what()), "The Video CD cue sheet could not be read.") << name;
        }
    }
    std::string withNul = "FILE \"x";
    // The zero byte is appended on its own because a literal holding it would be cut there when
    // turned into a string, and the test would then try a different sheet.
    withNul += '\0';
    withNul += "y.bin\" BINARY\nTRACK 01 MODE2/2352\n";
    EXPECT_THROW(parse(withNul), BuildError);
    // Two leading dots do not make a path that leaves the folder, so a test of the prefix alone
    // would refuse too much.
    EXPECT_EQ(parse("FILE \"..x.bin\" BINARY\nTRACK 01 MODE2/2352\n").bin, fs::path("/discs/..x.bin"));
}

TEST(CueRead, AVcdimagerSheetPointingOutsideItsFolder) {
    if (!test::haveTool("vcdimager") || !test::haveTool("ffmpeg")) GTEST_SKIP() << "vcdimager or ffmpeg missing";
    test::TempDir dir;
    fs::create_directories(dir / "disc");
    ASSERT_EQ(test::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=352x288:r=25:d=1", "-f", "lavfi",
                         "-i", "sine=d=1", "-target", "pal-vcd", (dir / "clip.mpg").string()})
                  .status,
              0);
    // The bin goes one folder above the sheet, so ../x.bin names a file that really exists. The
    // refusal below is thus about the path and not about a missing file.
    ASSERT_EQ(test::run({"vcdimager", "-t", "vcd2", "-c", (dir / "disc" / "v.cue").string(), "-b",
                         (dir / "x.bin").string(), (dir / "clip.mpg").string()})
                  .status,
              0);
    std::string sheet = test::readFile(dir / "disc" / "v.cue");
    const auto quote = sheet.find('"'), end = sheet.find('"', quote + 1);
    // Without a closing quote the length passed to replace would be meaningless, so the test stops
    // here.
    ASSERT_NE(end, std::string::npos);
    sheet.replace(quote + 1, end - quote - 1, "../x.bin");
    test::writeFile(dir / "disc" / "v.cue", sheet);
    EXPECT_THROW(VCDAuthor::parseCue(dir / "disc" / "v.cue"), BuildError);
    fs::rename(dir / "x.bin", dir / "disc" / "x.bin");
    // 8 is the length of ../x.bin, the name put in above; replace changes sheet in place and
    // returns it. With the bin moved beside the sheet the same text is readable and gives two
    // tracks, the file system's and the clip's.
    test::writeFile(dir / "disc" / "v.cue", sheet.replace(quote + 1, 8, "x.bin"));
    EXPECT_EQ(VCDAuthor::parseCue(dir / "disc" / "v.cue").tracks.size(), 2u);
}

TEST(CueRead, FromAFileBesideItsBin) {
    test::TempDir dir;
    test::writeFile(dir / "Trip.cue", "FILE \"Trip.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    // Trip.bin is never created: parsing joins the name to the sheet's own folder without needing
    // the bin.
    EXPECT_EQ(VCDAuthor::parseCue(dir / "Trip.cue").bin, dir / "Trip.bin");
    EXPECT_THROW(VCDAuthor::parseCue(dir / "Missing.cue"), BuildError);
    // A folder in place of a sheet must end in a BuildError like a missing sheet, not in an empty
    // result or another exception.
    EXPECT_THROW(VCDAuthor::parseCue(dir.path()), BuildError);
}
