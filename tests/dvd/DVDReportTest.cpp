// The DVD section of the report, read back from a dvdauthor disc and judged against lsdvd, and
// from damaged or partial folders.
#include "dvd/DVDReportDetail.h"
#include "DVDAuthorDisc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

using namespace tamber;
using namespace tamber::DiscReport;
namespace fs = std::filesystem;

namespace {

// The dvd call adds to the list it is given, so each call starts from an empty one and index 0 is
// the first line of the section.
Lines section(const fs::path& videoTS) {
    Lines lines;
    dvd(videoTS, lines);
    return lines;
}

// Matches whole lines, indentation included; a line that merely contains the text does not count.
bool has(const Lines& lines, const std::string& line) { return std::ranges::find(lines, line) != lines.end(); }

std::string joined(const Lines& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}


// The text after the last colon is read as a fraction, the hours and minutes as integers:
// "00:01:05.500" gives 0 + 60 + 5.5 = 65.5.
double lsdvdSeconds(const std::string& text) {
    int h = 0, m = 0;
    double s = 0;
    std::sscanf(text.c_str(), "%d:%d", &h, &m);
    std::istringstream(text.substr(text.rfind(':') + 1)) >> s;
    return h * 3600 + m * 60 + s;
}

} // namespace

// lsdvd lists how long each chapter lasts, not where it starts; the test adds the lengths up to
// get the starts.
struct LsdvdTitle {
    double seconds = 0;
    std::vector<double> chapterLengths;
};

// Relies on lsdvd's order: a chapter line belongs to the last title line before it, and one that
// comes before any title is dropped. If lsdvd prints nothing usable the list is empty, which the
// caller's count check catches.
std::vector<LsdvdTitle> lsdvdTitles(const fs::path& disc) {
    const std::regex titleLine(R"(Title: \d+, Length: (\S+) Chapters:)");
    const std::regex chapterLine(R"(Chapter: \d+, Length: (\S+),)");
    std::vector<LsdvdTitle> titles;
    std::istringstream in(test::run({"lsdvd", "-c", disc.string()}).out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, titleLine)) titles.push_back({lsdvdSeconds(m[1]), {}});
        else if (std::regex_search(line, m, chapterLine) && !titles.empty())
            titles.back().chapterLengths.push_back(lsdvdSeconds(m[1]));
    }
    return titles;
}

TEST(DiscReportDVD, AgreesWithLsdvd) {
    const auto disc = test::dvdauthorDisc();
    if (!disc || !test::haveTool("lsdvd")) GTEST_SKIP() << "needs ffmpeg, dvdauthor and lsdvd";
    const Lines lines = section(*disc / "VIDEO_TS");
    const auto titles = lsdvdTitles(*disc);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_TRUE(has(lines, "  Titles: 2")) << joined(lines);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const auto& t = titles[i];
        const std::string n = std::to_string(i + 1);
        const auto chapters = std::int64_t(t.chapterLengths.size());
        // Title and disc title share one number here, and the chapter count and length come from
        // lsdvd. Only this start of the line is matched, because what follows has no counterpart
        // in lsdvd's output.
        const std::string head = "    Title " + n + " (disc title " + n + "): " + time(t.seconds) + " (25 fps); " +
                                 plural(chapters, "chapter") + ", ";
        auto at = std::ranges::find_if(lines, [&](const std::string& l) { return l.starts_with(head); });
        ASSERT_NE(at, lines.end()) << head << "\n" << joined(lines);
        std::vector<double> starts{0};
        // The last length is left out, since adding it would give the title's end: lengths 2, 2, 2
        // give the starts 0, 2, 4. Writing k + 1 < size also keeps an empty list from wrapping
        // below zero.
        for (std::size_t k = 0; k + 1 < t.chapterLengths.size(); ++k) starts.push_back(starts.back() + t.chapterLengths[k]);
        // Laid out by the report's own timeList, so the comparison judges the times and not the
        // formatting.
        Lines expected{"      Chapters:"};
        timeList(starts, "        ", expected);
        EXPECT_EQ(Lines(at + 1, at + 1 + std::ptrdiff_t(expected.size())), expected);
    }
    EXPECT_TRUE(has(lines, "  Video: MPEG-2, 720\u00D7576, 16:9, PAL (25 fps)"));
    EXPECT_TRUE(has(lines, "    Title 1: title set 1, its title 1; 3 chapters, 1 angle"));
}

TEST(DiscReportDVD, EmptyOrHiddenOnlyFolder) {
    test::TempDir dir;
    fs::create_directories(dir / "VIDEO_TS");
    // A folder holding only a hidden file must read the same as one that is missing.
    test::writeFile(dir / "VIDEO_TS" / ".DS_Store", "x");
    EXPECT_EQ(section(dir / "VIDEO_TS"), Lines{"VIDEO_TS: could not read it (the folder is missing or empty)."});
    EXPECT_EQ(section(dir / "missing"), Lines{"VIDEO_TS: could not read it (the folder is missing or empty)."});
}

TEST(DiscReportDVD, ManagerMissing) {
    test::TempDir dir;
    const auto disc = test::copyOfDVDAuthorDisc(dir.path());
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const auto videoTS = *disc / "VIDEO_TS";
    fs::remove(videoTS / "VIDEO_TS.IFO");
    // With no manager to count them, the title sets have to be found from their files. The copy
    // gives a second set with an IFO to find; copy_file throws if that name is already taken.
    fs::copy_file(videoTS / "VTS_01_0.IFO", videoTS / "VTS_02_0.IFO");
    const Lines lines = section(videoTS);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "VIDEO MANAGER (VIDEO_TS.IFO)");
    EXPECT_EQ(lines[1], "  Could not read VIDEO_TS.IFO: it is missing or cannot be opened.");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "TITLE SET 1 (VTS_01_0.IFO)");
    EXPECT_TRUE(has(lines, "TITLE SET 2 (VTS_02_0.IFO)"));
    // Without the manager no title has a disc number.
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& l) { return l.starts_with("    Title 1: 0:00:06.00"); }));
}

TEST(DiscReportDVD, ManagerCountsSetsWhoseFilesAreGone) {
    test::TempDir dir;
    const auto disc = test::copyOfDVDAuthorDisc(dir.path());
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const auto videoTS = *disc / "VIDEO_TS";
    std::string vmg = test::readFile(videoTS / "VIDEO_TS.IFO");
    // Low byte of the big-endian two-byte count that starts at 0x3E.
    vmg[0x3F] = 3;  // three title sets
    test::writeFile(videoTS / "VIDEO_TS.IFO", vmg);
    const Lines lines = section(videoTS);
    EXPECT_TRUE(has(lines, "  Title sets: 3"));
    for (const char* n : {"2", "3"}) {
        auto at = std::ranges::find(lines, std::string("TITLE SET ") + n + " (VTS_0" + n + "_0.IFO)");
        ASSERT_NE(at, lines.end()) << joined(lines);
        EXPECT_EQ(*(at + 1), std::string("  Could not read VTS_0") + n + "_0.IFO: it is missing or cannot be opened.");
    }
    EXPECT_EQ(lines.back(), "  Could not read VTS_03_0.IFO: it is missing or cannot be opened.");
}

TEST(DiscReportDVD, CutShortAndForeignFiles) {
    test::TempDir dir;
    const auto disc = test::copyOfDVDAuthorDisc(dir.path());
    if (!disc) GTEST_SKIP() << "needs ffmpeg and dvdauthor";
    const auto videoTS = *disc / "VIDEO_TS";
    // Keeps the first 2048-byte sector whole and 300 bytes of the next, so the set is still
    // recognised but what lies further on is gone.
    fs::resize_file(videoTS / "VTS_01_0.IFO", 2048 + 300);
    // Long enough to read but without the manager's identifier, so the message must differ from
    // the one for a missing file.
    test::writeFile(videoTS / "VIDEO_TS.IFO", std::string(4096, 'x'));
    const Lines lines = section(videoTS);
    EXPECT_TRUE(has(lines, "  Could not read VIDEO_TS.IFO: it is not a DVD video manager.")) << joined(lines);
    EXPECT_TRUE(has(lines, "  Could not read all of VTS_01_0.IFO: it is cut short or damaged.")) << joined(lines);
    // The VOB lines still close the title set's block.
    EXPECT_TRUE(lines.back().starts_with("  VTS_01_1.VOB: "));
}

TEST(DiscReportDVD, TimeCodes) {
    // Hours, minutes, seconds and frames are binary-coded decimal, and the top two bits of the
    // last byte give the rate: 0x40 is 25 fps, and 0x12 means 12 frames, not 18.
    ByteReader pal({0x01, 0x02, 0x05, 0x40 | 0x12});
    EXPECT_DOUBLE_EQ(dvdTime(pal, 0).seconds, 3600 + 120 + 5 + 12.0 / 25);
    EXPECT_EQ(dvdTime(pal, 0).fps, 25);
    // 0xC0 reports 29.97 fps, yet the frames are counted 30 to the second: 15 frames add 0.5 s.
    ByteReader ntsc({0x00, 0x00, 0x10, 0xC0 | 0x15});
    EXPECT_DOUBLE_EQ(dvdTime(ntsc, 0).seconds, 10 + 15.0 / 30);
    EXPECT_EQ(dvdTime(ntsc, 0).fps, 29.97);
    // With no rate bits set the 15 frames cannot be turned into time, so they are ignored and the
    // rate is 0.
    ByteReader none({0x00, 0x00, 0x10, 0x15});
    EXPECT_DOUBLE_EQ(dvdTime(none, 0).seconds, 10);
    EXPECT_EQ(dvdTime(none, 0).fps, 0);
}

TEST(DiscReportDVD, StreamAttributes) {
    // Two entries of two bytes. 0x4C is 01 00 11 00 in bits: MPEG-2, NTSC, 16:9; the 0x02 after it
    // is the letterbox flag. In the second, 0x0C picks the smallest picture size, whose height of
    // 288 follows from PAL.
    ByteReader video({0x4C, 0x02, 0x10, 0x0C});
    EXPECT_EQ(videoText(video, 0), "MPEG-2, 720\u00D7480, 16:9, NTSC (29.97 fps), letterboxed");
    EXPECT_EQ(videoText(video, 2), "MPEG-1, 352\u00D7288, 4:3, PAL (25 fps)");

    // Two entries of eight bytes. The low three bits of the second byte hold the channels less
    // one, so 0x15 gives 5 + 1 = 6, and its 0x10 bit means 96 kHz. The sixth byte selects the note
    // at the end of the text.
    ByteReader sound({0x04, 0x01, 'd', 'e', 0, 3, 0, 0, 0x80, 0x15, 0, 0, 0, 2, 0, 0});
    EXPECT_EQ(audioText(sound, 0), "AC-3, German (de), stereo, 48 kHz, director's comments");
    EXPECT_EQ(audioText(sound, 8), "LPCM, no language, 6 channels, 96 kHz, for the visually impaired");

    // Two entries of six bytes. The second starts with 0x00, which marks no language, so its
    // letters "en" must be ignored.
    ByteReader sub({0x01, 0, 'e', 'n', 0, 9, 0x00, 0, 'e', 'n', 0, 3});
    EXPECT_EQ(subpictureText(sub, 0), "English (en), forced");
    EXPECT_EQ(subpictureText(sub, 6), "no language, for children");
}
