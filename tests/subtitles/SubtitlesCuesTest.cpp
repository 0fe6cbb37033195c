// Reading cue files: timing lines, styled runs, merging, trimming and the text encodings met in
// the wild.
#include "subtitles/Subtitles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <charconv>

namespace tamber {
namespace {

using namespace std::string_literals;

// Three fixed decimals whatever the locale, so 62.5 reads 62.500 and expected strings can be
// compared as text.
std::string seconds(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return std::string(buf, r.ptr);
}

// "start-end line|line", each run as text, "i:" or "b:" marking its style, runs in brackets
// when a line has more than one.
std::string describe(const std::vector<Subtitles::Cue>& cues) {
    std::string out;
    for (const auto& cue : cues) {
        if (!out.empty()) out += " / ";
        out += seconds(cue.start) + "-" + seconds(cue.end) + " ";
        for (size_t l = 0; l < cue.lines.size(); ++l) {
            if (l) out += "|";
            for (const auto& run : cue.lines[l]) {
                const std::string style = std::string(run.italic ? "i" : "") + (run.bold ? "b" : "");
                const std::string text = (style.empty() ? "" : style + ":") + run.text;
                // Brackets show where one run ends and the next begins: <I>Hello</I> <B>World</B>
                // becomes [i:Hello][ ][b:World], with the plain space as a run of its own. A run
                // in both styles is marked "ib:".
                out += cue.lines[l].size() > 1 ? "[" + text + "]" : text;
            }
        }
    }
    return out;
}

// Goes through a real file, so opening, decoding and parsing are all tested together. The cues are
// returned by value and outlive the scratch folder, which is removed on return.
std::vector<Subtitles::Cue> readText(const std::string& bytes, const std::string& name = "cues.srt") {
    test::TempDir dir;
    test::writeFile(dir / name, bytes);
    return Subtitles::read(dir / name);
}

// Writes the byte-order mark and then each 16-bit unit in the chosen order: U+00E9 is E9 00 in
// little-endian and 00 E9 in big-endian. Letters beyond U+FFFF are already two units in the input
// and pass through as a surrogate pair.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char hi = char(c >> 8), lo = char(c & 0xFF);
        // The braces build a string of exactly two chars, so a zero byte, which each ASCII letter
        // has here, is kept.
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST(SubtitleFiles, ReadingTable) {
    struct Case {
        std::string name, file, cues;
    };
    // Used plain and again behind a UTF-8 byte-order mark with the same expected cue, so the mark
    // must not get in the way of the first block.
    const std::string srtCue = "1\n00:00:01,000 --> 00:00:02,500\nHello\n";
    // A bad timing line voids its own block only: after 00:00:00:01,000 the cue at 3 s is still
    // read. A font tag vanishes but still ends a run, so Red and It stay apart, while a < that
    // opens no tag is kept as text.
    const Case cases[] = {
        {"SubRip timing", srtCue, "1.000-2.500 Hello"},
        {"WebVTT timing with settings", "WEBVTT\n\nNOTE a remark\n\nSTYLE\n::cue { color: red }\n\nintro\n00:01.000 --> 00:02.500 align:start line:0\nHello\n",
         "1.000-2.500 Hello"},
        {"tab after the end time", "00:01.000 --> 00:02.500\tline:0\nHello", "1.000-2.500 Hello"},
        {"hours above 99", "100:00:00,000 --> 100:00:01,000\nLate", "360000.000-360001.000 Late"},
        {"four pieces void the block", "00:00:00:01,000 --> 00:00:02,000\nNo\n\n00:00:03,000 --> 00:00:04,000\nYes", "3.000-4.000 Yes"},
        {"a letter voids the block", "00:0a:01,000 --> 00:00:02,000\nNo", ""},
        {"two arrows void the block", "00:01.000 --> 00:02.000 --> 00:03.000\nNo", ""},
        {"end equal to start", "00:00:01,000 --> 00:00:01,000\nNo", ""},
        {"a lone 0.03 s cue", "00:00:01,000 --> 00:00:01,030\nNo", ""},
        {"a 0.03 s cue merged", "00:00:01,000 --> 00:00:01,030\nA\n\n00:00:01,020 --> 00:00:03,000\nB", "1.000-3.000 A|B"},
        {"starts 0.02 s apart merge", "00:00:01,000 --> 00:00:02,000\nA\n\n00:00:01,020 --> 00:00:02,500\nB", "1.000-2.500 A|B"},
        {"starts 0.04 s apart stay apart", "00:00:10,000 --> 00:00:12,000\nA\n\n00:00:10,040 --> 00:00:12,500\nB",
         "10.000-10.040 A / 10.040-12.500 B"},
        {"equal starts keep the file's order", "00:00:05,000 --> 00:00:06,000\nFirst\n\n00:00:05,000 --> 00:00:06,000\nSecond",
         "5.000-6.000 First|Second"},
        {"sorted by start", "00:00:05,000 --> 00:00:06,000\nB\n\n00:00:01,000 --> 00:00:02,000\nA", "1.000-2.000 A / 5.000-6.000 B"},
        {"overlap trimmed", "00:00:01,000 --> 00:00:03,000\nA\n\n00:00:02,000 --> 00:00:04,000\nB", "1.000-2.000 A / 2.000-4.000 B"},
        {"styled runs", "00:01.000 --> 00:02.000\n<I>Hello</I> <B>World</B>", "1.000-2.000 [i:Hello][ ][b:World]"},
        {"unknown tags close runs", "00:01.000 --> 00:02.000\n<font color=\"red\">Red</font><i>It</i>", "1.000-2.000 [Red][i:It]"},
        {"a lone angle bracket", "00:01.000 --> 00:02.000\na < b", "1.000-2.000 a < b"},
        {"style override in braces", "00:01.000 --> 00:02.000\n{\\an8}Word", "1.000-2.000 Word"},
        {"entities", "00:01.000 --> 00:02.000\nTom &amp; Jerry &lt;3", "1.000-2.000 Tom & Jerry <3"},
        {"invisible lines dropped", "00:01.000 --> 00:02.000\n&nbsp;\n<i> </i>\nText", "1.000-2.000 Text"},
        {"a cue of invisible lines", "00:01.000 --> 00:02.000\n&nbsp;", ""},
        {"blank line of spaces separates", "00:01.000 --> 00:02.000\nA\n \t \n00:03.000 --> 00:04.000\nB",
         "1.000-2.000 A / 3.000-4.000 B"},
        {"CR LF line ends", "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nAgain\r\n",
         "1.000-2.500 Hello / 3.000-4.000 Again"},
        {"CR line ends", "1\r00:00:01,000 --> 00:00:02,500\rHello\r\r2\r00:00:03,000 --> 00:00:04,000\rAgain\r",
         "1.000-2.500 Hello / 3.000-4.000 Again"},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + srtCue, "1.000-2.500 Hello"},
        {"UTF-16 little-endian", utf16(u"1\r\n00:00:01,000 --> 00:00:02,500\r\nCaf\u00E9 \u00BB\U0001F600\r\n", false),
         "1.000-2.500 Caf\u00E9 \u00BB\U0001F600"},
        {"UTF-16 big-endian", utf16(u"00:01.000 --> 00:02.500\n\u65E5\u672C", true), "1.000-2.500 \u65E5\u672C"},
        {"Latin-1 byte E9", "00:01.000 --> 00:02.500\nCaf\xE9", "1.000-2.500 Caf\u00E9"},
        {"Windows-1252 quotes, dash and euro", "00:01.000 --> 00:02.500\n\x93Hi\x94 \x96 5\x80",
         "1.000-2.500 \u201CHi\u201D \u2013 5\u20AC"},
        {"no usable block", "just text\n\nmore text", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string means that read returned no cues and did not throw: a readable file
        // without a usable block is not an error.
        EXPECT_EQ(describe(readText(c.file)), c.cues);
    }
}

TEST(SubtitleFiles, TimeStamps) {
    // Two or three pieces count from the right as seconds, minutes and hours, and each may have a
    // fraction: 1.5:30 is 1.5 * 60 + 30 = 120. Empty pieces are skipped, so ::5:1 is 5 * 60 + 1 =
    // 301 although it has three colons. Exponents and inf are refused, though common number
    // parsers accept them.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"00:01:02,500", 62.5}, {"01:02.5", 62.5}, {" 1:00:00 ", 3600.0}, {"1.5:30", 120.0},
        {"::5:1", 301.0},       {"1", std::nullopt}, {"1:2:3:4", std::nullopt}, {"0a:01", std::nullopt},
        {"1e2:00", std::nullopt}, {"inf:00", std::nullopt}, {"1.2.3:00", std::nullopt}, {"", std::nullopt},
    };
    // The expected value called seconds hides the helper function of that name inside this loop.
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Subtitles::time(text), seconds);
    }
}

TEST(SubtitleFiles, Decoding) {
    // Valid UTF-8 is read as such and other bytes as Windows-1252, so C3 A9 and a lone E9 both
    // give the same letter. Behind a UTF-16 mark there is no such fallback, and broken units give
    // nullopt. The s suffix on the surrogate row keeps its zero bytes; a plain literal would end
    // at the first one.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\u00E9"},
        {"caf\xE9", "caf\u00E9"},
        {"\x80\x82\x85\x8A\x91\x92\x99\x9F", "\u20AC\u201A\u2026\u0160\u2018\u2019\u2122\u0178"},
        // The five bytes Windows-1252 leaves undefined read as in Latin-1, so decoding never fails.
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"\xC0\xAF", "\u00C0\u00AF"},  // an overlong UTF-8 form is not UTF-8
        {utf16(u"ok", false), "ok"},
        {"\xFF\xFE\x41", std::nullopt},                  // odd length
        {"\xFF\xFE\x00\xD8\x41\x00"s, std::nullopt},      // lone high surrogate
    };
    for (const auto& [data, text] : cases) {
        SCOPED_TRACE(data);
        EXPECT_EQ(Subtitles::decode(data), text);
    }
}

TEST(SubtitleFiles, InvisibleLines) {
    EXPECT_TRUE(Subtitles::runs("   ").empty());
    EXPECT_TRUE(Subtitles::runs("&nbsp;").empty());
    // Tags and brace overrides are taken out before the line is judged, so markup around nothing
    // counts as invisible.
    EXPECT_TRUE(Subtitles::runs("<i></i>{x}").empty());
    // Spaces around visible text are kept; blanks are dropped only when the line holds nothing
    // else.
    EXPECT_EQ(Subtitles::runs(" a "), (std::vector<Subtitles::Run>{{" a ", false, false}}));
}

TEST(SubtitleFiles, UnreadableFiles) {
    test::TempDir dir;
    const auto missing = dir / "gone.srt";
    const auto broken = dir / "broken.vtt";
    // One byte after the big-endian mark is half a unit, so this file exists and opens but cannot
    // be decoded.
    test::writeFile(broken, "\xFE\xFF\x00"s);
    // The folder itself is the third case: a path that exists but is no file must give the same
    // error.
    for (const auto& file : {missing, broken, dir.path()}) {
        SCOPED_TRACE(file.string());
        try {
            Subtitles::read(file);
            // Reached only when read returns normally. An exception of another type is not caught
            // here, and the test framework reports it as a failure.
            ADD_FAILURE() << "read an unreadable file";
        } catch (const Subtitles::FileError& e) {
            // The message names the file without its folder.
            EXPECT_EQ(std::string(e.what()),
                      "The subtitle file " + file.filename().string() + " is missing or cannot be read.");
        }
    }
}

TEST(SubtitleFiles, CuesOnTheDisc) {
    // The first two cues touch at 10 s without overlapping, so neither is trimmed. The fourth runs
    // over 60 s, the out point of one row below.
    const std::string file = "00:00:05,000 --> 00:00:10,000\nBefore\n\n"
                             "00:00:10,000 --> 00:00:12,000\nTen\n\n"
                             "00:00:20,000 --> 00:00:40,000\nTwenty\n\n"
                             "00:00:55,000 --> 00:01:05,000\nAcross the end\n\n"
                             "00:01:10,000 --> 00:01:20,000\nAfter\n";
    struct Case {
        std::string name;
        double offset, speed;
        std::optional<double> in, out;
        std::string cues;
    };
    // A time becomes time * speed + offset: with 2 and 0.5, the cue at 5 to 10 s moves to 4.5 to
    // 7. A speed of 0 or below counts as 1. Then the cue is cut to the in and out points and
    // counted from the in point: with 30 and 60, 20 to 40 s keeps 30 to 40 and shows at 0 to 10.
    // With an offset of -11, Ten falls at -1 to 1 and keeps 0 to 1, while Before ends below zero
    // and is dropped.
    const Case cases[] = {
        {"unchanged", 0, 1, {}, {}, "5.000-10.000 Before / 10.000-12.000 Ten / 20.000-40.000 Twenty / "
                                     "55.000-65.000 Across the end / 70.000-80.000 After"},
        {"offset and speed", 2, 0.5, {}, {}, "4.500-7.000 Before / 7.000-8.000 Ten / 12.000-22.000 Twenty / "
                                            "29.500-34.500 Across the end / 37.000-42.000 After"},
        {"speed 0 counts as 1", 0, 0, {}, {}, "5.000-10.000 Before / 10.000-12.000 Ten / 20.000-40.000 Twenty / "
                                             "55.000-65.000 Across the end / 70.000-80.000 After"},
        {"trimmed", 0, -1, 30.0, 60.0, "0.000-10.000 Twenty / 25.000-30.000 Across the end"},
        {"a negative offset", -11, 1, {}, {}, "0.000-1.000 Ten / 9.000-29.000 Twenty / 44.000-54.000 Across the end / 59.000-69.000 After"},
    };
    test::TempDir dir;
    test::writeFile(dir / "track.srt", file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleTrack track;
        track.path = (dir / "track.srt").string();
        track.offset = c.offset;
        track.speed = c.speed;
        MediaItem item;
        // Longer than the last cue, which ends at 80 s, so the duration cuts nothing in the rows
        // without an out point.
        item.info.duration = 100;
        item.inPoint = c.in;
        item.outPoint = c.out;
        EXPECT_EQ(describe(Subtitles::discCues(track, item)), c.cues);
    }

    SubtitleTrack track;
    track.path = (dir / "track.srt").string();
    // A slideshow without pictures has no time to show a cue in, so a good file still gives none.
    MediaItem emptySlideshow;
    emptySlideshow.kind = MediaKind::slideshow;
    EXPECT_EQ(describe(Subtitles::discCues(track, emptySlideshow)), "");

    track.path = (dir / "gone.vtt").string();
    // A missing file must throw here too; an empty list would look like a track with nothing to
    // show.
    EXPECT_THROW(Subtitles::discCues(track, MediaItem()), Subtitles::FileError);
}

} // namespace
} // namespace tamber
