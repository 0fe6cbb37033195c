/*
 * Tests the way of captions from a movie's timed-text track to an SRT file. The CaptionMovies
 * tests have ffmpeg build short movies, list their tracks, extract one and let ffprobe read the
 * result back. The plain tests take the steps one at a time without tools: choosing streams,
 * reading hex dumps, taking the text out of a sample, cleaning it, and writing stamps and cues.
 */
#include "analysis/Captions.h"
#include "analysis/CaptionsDetail.h"

#include <gtest/gtest.h>

#include <regex>

#include "AnalysisFixtures.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Captions::Sample;

// Laid out just as extract() writes it, with a blank line after the last cue too, because the test
// compares the extracted file with it byte for byte.
constexpr const char* threeCues = "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n"
                                  "2\n00:00:02,000 --> 00:00:02,750\nSecond line\nand more\n\n"
                                  "3\n00:00:03,250 --> 00:00:04,062\nThird\n\n";

// testsrc for 5 s with the three cues as a timed-text track, tagged with the language given
// (none: untagged).
fs::path captioned(const fs::path& folder, const std::string& name, std::optional<std::string> language) {
    const fs::path cues = folder / "cues.srt";
    test::writeFile(cues, threeCues);
    const fs::path movie = folder / name;
    // mov_text is the subtitle codec that MP4 and MOV files hold, so the SRT cues have to be
    // converted to it.
    std::vector<std::string> args{"-f", "lavfi", "-i", "testsrc=d=5:s=160x120", "-i", cues.string(),
                                  "-c:v", "libx264", "-preset", "ultrafast", "-c:s", "mov_text"};
    if (language) {
        // Names the first subtitle stream of the output. ffmpeg applies options to the file that
        // follows them, so the movie's path has to come last.
        args.push_back("-metadata:s:s:0");
        args.push_back("language=" + *language);
    }
    args.push_back(movie.string());
    EXPECT_TRUE(test::ffmpeg(args));
    return movie;
}

class CaptionMovies : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::haveFFmpeg()) GTEST_SKIP() << "ffmpeg missing";
    }
    test::TempDir dir;
};

TEST_F(CaptionMovies, TracksAndTheirLanguages) {
    struct Case {
        std::string file;
        std::optional<std::string> tag;
        Captions::Track track;
    };
    // Three-letter tags come back as two-letter codes, in either form of the standard ("fra",
    // "ger"). A missing tag and one without a match, such as "tlh", both count as English.
    const std::vector<Case> cases{
        {"cap.mp4", "fra", {0, "fr", "Captions 1 (French)"}},
        {"cap.mov", "ger", {0, "de", "Captions 1 (German)"}},
        {"plain.mov", std::nullopt, {0, "en", "Captions 1 (English)"}},
        {"klingon.mp4", "tlh", {0, "en", "Captions 1 (English)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Captions::tracks(captioned(dir.path(), c.file, c.tag)), std::vector<Captions::Track>{c.track})
            << c.file;
    }
    // A file that cannot be read has no tracks; it does not throw, unlike extract() below.
    EXPECT_TRUE(Captions::tracks(dir / "missing.mp4").empty());
    test::writeFile(dir / "broken.mp4", "not a movie");
    EXPECT_TRUE(Captions::tracks(dir / "broken.mp4").empty());
}

// The cues of an SRT file as ffprobe reads them: (start, end) in seconds.
std::vector<std::pair<double, double>> cueTimes(const fs::path& srt) {
    // "p=0" leaves out the section name, so each line is just start and duration.
    const auto r = test::run({"ffprobe", "-v", "error", "-show_packets", "-of", "csv=p=0", "-show_entries",
                              "packet=pts_time,duration_time", srt.string()});
    std::vector<std::pair<double, double>> cues;
    const std::regex line("([0-9.]+),([0-9.]+)");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), line); it != std::sregex_iterator(); ++it) {
        const double start = test::decimal((*it)[1]);
        // The second figure is a duration, so the end has to be added up.
        cues.emplace_back(start, start + test::decimal((*it)[2]));
    }
    return cues;
}

TEST_F(CaptionMovies, ExtractWritesAnSrtOthersRead) {
    const fs::path movie = captioned(dir.path(), "cap.mp4", "fra");
    const fs::path out = dir / "out.srt";
    EXPECT_EQ(Captions::extract(movie, 0, out), 3);
    EXPECT_EQ(test::readFile(out), threeCues);

    // ffmpeg 5.1's null output picks no subtitle stream unless told to decode one.
    const auto check = test::run({"ffmpeg", "-v", "error", "-i", out.string(), "-c:s", "srt", "-f", "null", "-"});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.err, "");
    const auto theirs = cueTimes(out);
    const std::vector<std::pair<double, double>> expected{{0.5, 1.5}, {2.0, 2.75}, {3.25, 4.062}};
    ASSERT_EQ(theirs.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // SRT holds whole milliseconds, so the times may differ by one.
        EXPECT_NEAR(theirs[k].first, expected[k].first, 0.001);
        EXPECT_NEAR(theirs[k].second, expected[k].second, 0.001);
    }
}

TEST_F(CaptionMovies, AGoneTrackWritesNothing) {
    const fs::path movie = captioned(dir.path(), "cap.mp4", "fra");
    const fs::path out = dir / "out.srt";
    try {
        // Tracks count from 0, so 1 asks for a second track in a movie that has one.
        Captions::extract(movie, 1, out);
        // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
        FAIL() << "no second track";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The captions are no longer in cap.mp4.");
    }
    // The failure must come before the output is created: not even an empty file may be left.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_THROW(Captions::extract(movie, -1, out), std::runtime_error);
    EXPECT_THROW(Captions::extract(dir / "gone.mp4", 0, out), std::runtime_error);
    EXPECT_FALSE(fs::exists(out));
}

TEST(Captions, CaptionStreamsSubtitleKindFirst) {
    const auto description = nlohmann::json::parse(R"({"streams": [
        {"index": 0, "codec_name": "h264", "codec_tag_string": "avc1"},
        {"index": 1, "codec_name": "mov_text", "codec_tag_string": "text"},
        {"index": 2, "codec_name": "mov_text", "codec_tag_string": "tx3g"},
        {"index": 3, "codec_name": "subrip"},
        {"index": 4, "codec_name": "mov_text", "codec_tag_string": "tx3g"}]})");
    // Streams tagged "tx3g" come first, in file order, then the one tagged "text". Video and the
    // subrip stream without a tag are left out. The numbers are the streams' own indexes, not
    // positions among the captions.
    EXPECT_EQ(Captions::captionStreams(description), (std::vector<int>{2, 4, 1}));
}

TEST(Captions, ParseCleansTheText) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    // The UTF-16 cases hold zero bytes, so their lengths are given: without them the string would
    // end at the first zero. The bytes d8 00 are half of a surrogate pair and spoil the whole
    // text, while one bad UTF-8 byte is only replaced. "a\xff" and "b" are separate literals
    // because b would be read as another hex digit.
    const std::vector<Case> cases{
        {"line ends and blanks", "Hello\r\n  world  \r\n\r\n", "Hello\nworld"},
        {"a lone CR", "one\rtwo", "one\ntwo"},
        {"tabs and no-break spaces", "\t caf\xc3\xa9\xc2\xa0\n", "caf\xc3\xa9"},
        {"UTF-16 big-endian", std::string("\xfe\xff\x00H\x00i\x00\n\x20\xac", 10), "Hi\n\xe2\x82\xac"},
        {"broken UTF-16 is empty", std::string("\xfe\xff\xd8\x00", 4), ""},
        {"invalid UTF-8 is repaired", "a\xff" "b", "a\xef\xbf\xbd" "b"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Captions::parse(c.bytes), c.text) << c.what;
}

TEST(Captions, SampleText) {
    // A sample starts with the text's length in two bytes, high byte first; the style box after
    // the 5 bytes of text is not part of it.
    EXPECT_EQ(Captions::text(std::string("\x00\x05Hello\x00\x00\x00\x08styl", 15)), "Hello");
    EXPECT_EQ(Captions::text(std::string("\x00\x09Hi", 4)), "Hi"); // the length is limited to what follows
    // A length of zero is an empty text, but fewer than two bytes is no sample at all.
    EXPECT_EQ(Captions::text(std::string("\x00\x00", 2)), "");
    EXPECT_EQ(Captions::text(std::string("\x00", 1)), std::nullopt);
    EXPECT_EQ(Captions::text(std::nullopt), std::nullopt);
}

TEST(Captions, Stamps) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Stamps round to the nearest millisecond, halves up: 62.0625 s is 62,062.5 ms and becomes
    // 063. Negative times and NAN become zero, and hours may run to three digits.
    const std::vector<Case> cases{
        {62.0625, "00:01:02,063"}, {3725.25, "01:02:05,250"}, {-4, "00:00:00,000"},
        {NAN, "00:00:00,000"},     {0.0004, "00:00:00,000"},  {360000, "100:00:00,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Captions::stamp(c.seconds), c.text) << c.seconds;
}

TEST(Captions, SrtOfSamples) {
    const std::string hello("\x00\x05Hello", 7);
    const std::string gap("\x00\x00", 2);
    // A cue needs text and a duration above 0.04 s, which leaves the fourth... samples at 1 s and
    // 62.0625 s.
    const std::vector<Sample> samples{
        {0, 0.5, gap},
        {0.5, 0.04, hello},   // as short as a gap
        {1, 0.041, hello},    // a cue
        {2, NAN, hello},      // no duration
        {3, 1, std::nullopt}, // no data
        {62.0625, 1, hello},
    };
    const auto written = Captions::srt(samples);
    // Skipped samples use up no number: the two cues are 1 and 2. An end is start plus duration,
    // so the second stops at 63.0625 s, written 01:03,063.
    EXPECT_EQ(written.cues, 2);
    EXPECT_EQ(written.text, "1\n00:00:01,000 --> 00:00:01,041\nHello\n\n2\n00:01:02,063 --> 00:01:03,063\nHello\n\n");
    EXPECT_EQ(Captions::srt({{0, 1, gap}, {1, 1, gap}}).cues, 0);
    EXPECT_EQ(Captions::srt({{0, 1, gap}}).text, "");
}

TEST(Captions, HexDumps) {
    EXPECT_EQ(Captions::dumpBytes("\n00000000: 0005 4865 6c6c 6f                        ..Hello\n"),
              std::string("\x00\x05Hello", 7));
    // 0x14 is 20, the length of the text, and with its two bytes the sample has 22: 16 on the
    // first line and 6 on the second. The column on the right repeats the bytes as characters and
    // must not be read as hex, though "d" would pass for a digit.
    EXPECT_EQ(Captions::dumpBytes("\n00000000: 0014 5365 636f 6e64 206c 696e 650a 616e  ..Second line.an\n"
                                  "00000010: 6420 6d6f 7265                           d more\n"),
              std::string("\x00\x14Second line\nand more", 22));
    // Malformed dumps give no value, while an empty dump is a sample of no bytes.
    EXPECT_EQ(Captions::dumpBytes("00000000: 00zz\n"), std::nullopt);
    EXPECT_EQ(Captions::dumpBytes("garbage"), std::nullopt);
    EXPECT_EQ(Captions::dumpBytes(""), "");
}

} // namespace
} // namespace tamber
