// Whole subtitle streams, judged by ffprobe's decoders and dvdauthor's spuunmux, and the few
// fields no reader reports (clock references, forced flags, palettes) read back directly.
#include "outcome/BuildError.h"
#include "bluray/PGSSubtitles.h"
#include "dvd/DVDSubtitles.h"
#include "bluray/IGEncoder.h"
#include "dvd/MPEGPS.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <regex>
#include <sstream>

namespace tamber {
namespace {

// The cues have gaps between them, so each one is shown and cleared on its own. They cover
// italics, bold, two lines and an ampersand.
std::vector<Subtitles::Cue> sampleCues() {
    return {
        {0.3, 1.5, {Subtitles::runs("<i>First</i> cue")}},
        {2.0, 3.25, {Subtitles::runs("Second cue"), Subtitles::runs("with <b>two</b> lines")}},
        {4.0, 6.0, {Subtitles::runs("Third & last")}},
    };
}

// A number as the tools print it, whatever the locale.
double number(const std::string& text) {
    // from_chars leaves the value alone when it cannot parse, so bad text stays NaN and fails
    // whatever comparison follows instead of passing as 0.
    double v = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Empty lines are dropped, so the end of a tool's output adds no entry to the counts.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// The segments of a .sup file: type and time stamp, and the payload.
struct Segment {
    // The decode time in the header is not kept.
    std::uint8_t type;
    std::uint32_t pts;
    std::string payload;
};

std::vector<Segment> segmentsOf(const std::string& sup) {
    std::vector<Segment> out;
    // The cast through an unsigned byte keeps values from 0x80 up from being sign-extended and
    // spoiling the shifts.
    auto byte = [&](size_t i) { return std::uint32_t(std::uint8_t(sup[i])); };
    // A header is 13 bytes: "PG", four bytes of presentation time, four of decode time, the type,
    // and a two-byte length. The step of 13 + length leads to the next one, and a tail shorter
    // than a header ends the walk.
    for (size_t at = 0; at + 13 <= sup.size();) {
        EXPECT_EQ(sup.substr(at, 2), "PG");
        const std::uint32_t pts = byte(at + 2) << 24 | byte(at + 3) << 16 | byte(at + 4) << 8 | byte(at + 5);
        const size_t length = byte(at + 11) << 8 | byte(at + 12);
        out.push_back({std::uint8_t(byte(at + 10)), pts, sup.substr(at + 13, length)});
        at += 13 + length;
    }
    return out;
}

TEST(SubtitleStreams, DVDStreamReadByFFprobeAndSpuunmux) {
    if (!test::haveTool("ffprobe") || !test::haveTool("spuunmux")) GTEST_SKIP() << "ffprobe or spuunmux missing";
    test::TempDir dir;
    const auto file = dir / "s.mpg";
    Subtitles::Look look;
    look.outline = 1;
    const auto cues = sampleCues();
    Subtitles::dvdStream(cues, 720, 576, 1024, look, file);

    const auto streams = test::run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                                    file.string()});
    EXPECT_EQ(streams.status, 0);
    EXPECT_EQ(lines(streams.out), std::vector<std::string>{"dvd_subtitle"});
    // Showing the frames makes ffprobe decode every picture, so a damaged one would appear as
    // error text even where the status is 0.
    const auto frames = test::run({"ffprobe", "-v", "error", "-show_frames", file.string()});
    EXPECT_EQ(frames.status, 0);
    EXPECT_EQ(frames.err, "");

    const auto unmux = test::run({"spuunmux", "-o", (dir / "x").string(), file.string()});
    ASSERT_EQ(unmux.status, 0) << unmux.err;
    const std::string xml = test::readFile(dir / "x.xml");
    // The image attribute is optional in the pattern because a blank unit has none. Group 2 is the
    // picture's file, 3 the start and 4 the end; times past the first minute would not match.
    const std::regex spu(R"re(<spu (image="([^"]+)" )?start="00:00:(\d+\.\d+)" end="00:00:(\d+\.\d+)")re");
    // The matches hold iterators into xml, so that string must outlive them and stay unchanged.
    std::vector<std::smatch> units(std::sregex_iterator(xml.begin(), xml.end(), spu), std::sregex_iterator());
    // The stream opens with a blank unit, so cue i is unit i + 1.
    ASSERT_EQ(units.size(), cues.size() + 1);
    EXPECT_FALSE(units[0][1].matched);  // the leading blank unit shows nothing
    EXPECT_EQ(number(units[0][3]), 0.0);
    for (size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& u = units[i + 1];
        ASSERT_TRUE(u[1].matched);
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / u[2].str()));
        EXPECT_NEAR(number(u[3]), cues[i].start, 0.011);
        // The end gets more room than the start because a DVD subpicture counts its delays in
        // steps of 1024 ticks of the 90 kHz clock, about 0.011 s.
        EXPECT_NEAR(number(u[4]), cues[i].end, 0.02);
    }
}

TEST(SubtitleStreams, DVDClockReferencesAndForcedStarts) {
    test::TempDir dir;
    Subtitles::Look look;
    look.forced = true;
    // Two cues share a start near the beginning and one comes much later, so both the crowded and
    // the ordinary clock reference are seen.
    const std::vector<Subtitles::Cue> cues = {
        {0.3, 1.0, {Subtitles::runs("One")}},
        {0.3, 1.0, {Subtitles::runs("Same time")}},
        {10.0, 11.0, {Subtitles::runs("Later")}},
    };
    Subtitles::dvdStream(cues, 720, 480, 720, look, dir / "s.mpg");
    const std::string s = test::readFile(dir / "s.mpg");
    // The file is whole packs of 2048 bytes followed by the four-byte program end code.
    ASSERT_EQ(s.size() % 2048, 4u);
    EXPECT_EQ(s.substr(s.size() - 4), std::string("\x00\x00\x01\xB9", 4));

    std::vector<std::uint64_t> clocks;
    std::vector<int> startCommands;
    for (size_t at = 0; at + 2048 <= s.size(); at += 2048) {
        const auto* pack = reinterpret_cast<const std::uint8_t*>(s.data() + at);
        // Byte 21 is the second flag byte of the packet header, after 14 bytes of pack header.
        // 0x80 says that a presentation time follows, which only a unit's first pack carries.
        if (pack[21] != 0x80) continue;  // not the first pack of a unit
        clocks.push_back(MPEGPS::scr(pack));
        // Skips the 14-byte pack header, 9 bytes of packet header, the 5-byte time stamp and the
        // one-byte substream number, which leads to byte 29.
        const std::uint8_t* unit = pack + 14 + 9 + 5 + 1;
        // Bytes 2 and 3 of a unit give the offset of its control sequence. That begins with a
        // two-byte delay and a two-byte link, so the first command is 4 bytes in.
        const size_t control = size_t(unit[2]) << 8 | unit[3];
        startCommands.push_back(unit[control + 4]);
    }
    // A pack normally arrives 44,999 ticks before its cue, just under half a second: 900,000 -
    // 44,999 for the one at 10 s. At 0.3 s, or 27,000 ticks, that would be negative, so the clock
    // only moves on by one from the previous pack, which keeps it rising even for equal cue times.
    EXPECT_EQ(clocks, (std::vector<std::uint64_t>{1, 2, 3, 900000 - 44999}));
    // 0x00 is the forced start command and 0x01 the ordinary one.
    EXPECT_EQ(startCommands, (std::vector<int>{0x01, 0x00, 0x00, 0x00}));  // the blank unit is not forced
}

TEST(SubtitleStreams, PGSStreamReadByFFprobe) {
    if (!test::haveTool("ffprobe")) GTEST_SKIP() << "ffprobe missing";
    test::TempDir dir;
    const auto file = dir / "out.sup";
    const auto cues = sampleCues();
    Subtitles::pgsStream(cues, 1920, 1080, 3, Subtitles::Look(), file);

    const auto frames = test::run({"ffprobe", "-v", "error", "-show_frames", file.string()});
    EXPECT_EQ(frames.status, 0);
    EXPECT_EQ(frames.err, "");
    const auto stamps = test::run({"ffprobe", "-v", "error", "-show_frames", "-show_entries", "subtitle=pts", "-of",
                                   "csv=p=0", file.string()});
    ASSERT_EQ(stamps.status, 0);
    // The stream opens with an empty set at time 0, so there is one stamp more than two for each
    // cue.
    std::vector<double> expected{0};
    for (const auto& cue : cues) {
        // Ticks divided by 0.09 are microseconds. A start is one tick later than its rounded-down
        // time, while an end is not, so a cue that begins as another ends still comes after the
        // clearing: 2.0 s becomes tick 180,001.
        expected.push_back((std::floor(cue.start * 90000) + 1) / 0.09);  // microseconds
        expected.push_back(std::floor(cue.end * 90000) / 0.09);
    }
    const auto got = lines(stamps.out);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(number(got[i]), expected[i], 1) << i;
}

TEST(SubtitleStreams, PGSSegments) {
    test::TempDir dir;
    Subtitles::Look look;
    look.forced = true;
    look.colour = SubtitleColour::yellow;
    // The second cue starts exactly where the first ends, the case where a clearing set and a new
    // picture would otherwise share a time.
    const std::vector<Subtitles::Cue> cues = {{1, 3, {Subtitles::runs("One")}}, {3, 4, {Subtitles::runs("Two")}}};
    Subtitles::pgsStream(cues, 1920, 1080, 3, look, dir / "s.sup");
    const auto segments = segmentsOf(test::readFile(dir / "s.sup"));

    std::vector<std::pair<int, std::uint32_t>> layout;
    for (const auto& s : segments) layout.emplace_back(s.type, s.pts);
    // One row for each display set: composition, window, palette, object if there is a picture,
    // and end. At 3 s the clearing is at 270,000 and the next cue at 270,001. The indices used
    // below come from this table: 4 to 8 is the first cue, 9 to 12 its clearing, and 13 opens the
    // second cue.
    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {0x16, 0},          {0x17, 0},      {0x14, 0},      {0x80, 0},
        {0x16, 90001},      {0x17, 90001},  {0x14, 90001},  {0x15, 90001},  {0x80, 90001},
        {0x16, 270000},     {0x17, 270000}, {0x14, 270000}, {0x80, 270000},
        {0x16, 270001},     {0x17, 270001}, {0x14, 270001}, {0x15, 270001}, {0x80, 270001},
        {0x16, 360000},     {0x17, 360000}, {0x14, 360000}, {0x80, 360000},
    };
    // Fatal on a mismatch, because the checks that follow pick segments by fixed index.
    ASSERT_EQ(layout, expected);

    // Every set, the clearing ones too, opens an epoch with its window and palette (a decoder reset
    // by a seek or a stream change between a cue and its clearing must find the palette there),
    // composition numbers count up, objects are forced.
    const auto& pcs = segments[4].payload;
    // Width 0x0780 is 1920 and height 0x0438 is 1080. The frame rate code passed as 3 sits in the
    // upper four bits of the fifth byte.
    EXPECT_EQ(pcs.substr(0, 5), std::string("\x07\x80\x04\x38\x30", 5));
    EXPECT_EQ(std::uint8_t(pcs[7]), 0x80);
    // Byte 10 counts the objects shown, and byte 14 holds the flags of the first one, with 0x40
    // for forced.
    EXPECT_EQ(std::uint8_t(pcs[10]), 1);
    EXPECT_EQ(std::uint8_t(pcs[14]), 0x40);
    EXPECT_EQ(std::uint8_t(segments[13].payload[7]), 0x80);
    EXPECT_EQ(std::uint8_t(segments[9].payload[7]), 0x80) << "the clearing set opens an epoch";
    EXPECT_EQ(std::uint8_t(segments[9].payload[10]), 0) << "and shows nothing";
    EXPECT_EQ(segments[11].payload, segments[6].payload) << "with the palette it names";
    int number = 0;
    for (const auto& segment : segments) {
        if (segment.type == 0x16) {
            // Byte 6 is the low byte of the composition number, which goes up by one with every
            // set, clearing sets included.
            EXPECT_EQ(std::uint8_t(segment.payload[6]), number++);
        }
    }

    // The palette: 57 entries, the brightest and most opaque pure yellow in BT.709.
    const auto& pds = segments[6].payload;
    // A two-byte header and 57 entries of five bytes make 287. An entry is its id, brightness, red
    // difference, blue difference and opacity.
    ASSERT_EQ(pds.size(), 287u);
    EXPECT_EQ(segments[2].payload, pds) << "the opening empty epoch has the palette too";
    const std::uint32_t yellow = IGEncoder::ycbcr709(1, 1, 0);
    const std::string last = pds.substr(2 + 56 * 5, 5);
    // ycbcr709 packs brightness in the low byte, blue difference in the next and red difference
    // above that. The segment wants red before blue, hence the shifts by 16 and then 8.
    EXPECT_EQ(last, (std::string{char(56), char(yellow & 0xFF), char(yellow >> 16 & 0xFF), char(yellow >> 8 & 0xFF),
                                 char(255)}));
    // Fixed numbers as well, so that an error in ycbcr709 cannot hide by appearing on both sides
    // of the comparison.
    EXPECT_EQ(last.substr(1, 3), (std::string{char(219), char(138), char(16)}));
}

TEST(SubtitleStreams, PGSWhitePalette) {
    test::TempDir dir;
    Subtitles::pgsStream({{1, 2, {Subtitles::runs("White")}}}, 1280, 720, 4, Subtitles::Look(), dir / "s.sup");
    const auto segments = segmentsOf(test::readFile(dir / "s.sup"));
    // Segment 6 is the palette of the first cue: four segments of the opening empty set, then
    // composition and window.
    ASSERT_GE(segments.size(), 7u);
    const auto& pds = segments[6].payload;
    // Entry 0 is black at zero opacity, the clear background.
    EXPECT_EQ(pds.substr(2, 5), std::string("\x00\x10\x80\x80\x00", 5));
    // Entry 56 is white, brightness 0xEB or 235 with neutral colour at 0x80, and fully opaque.
    EXPECT_EQ(pds.substr(2 + 56 * 5, 5), std::string("\x38\xEB\x80\x80\xFF", 5));
    EXPECT_EQ(pds.substr(2 + 49 * 5, 5), std::string("\x31\x10\x80\x80\xFF", 5));  // opaque black: the outline

    Subtitles::Look cyan;
    cyan.colour = SubtitleColour::cyan;
    Subtitles::pgsStream({{1, 2, {Subtitles::runs("Cyan")}}}, 1280, 720, 4, cyan, dir / "c.sup");
    const std::string brightest = segmentsOf(test::readFile(dir / "c.sup"))[6].payload.substr(2 + 56 * 5, 5);
    // This cyan is a softened colour, not pure green and blue, so the expected bytes are worked
    // out from the same three parts.
    const std::uint32_t c = IGEncoder::ycbcr709(0.2, 0.9, 1.0);
    EXPECT_EQ(brightest, (std::string{char(56), char(c & 0xFF), char(c >> 16 & 0xFF), char(c >> 8 & 0xFF), char(255)}));
}

// A menu button's object, framed as a presentation-graphics display set, is what HD players
// and ffmpeg's PGS decoder show: the palette colours read back through BT.709.
TEST(SubtitleStreams, GraphicsObjectDecodesToItsPaletteColours) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    const RGBA highlight{0.2, 0.4, 1.0, 1}, activate{1.0, 0.85, 0.1, 1};
    const auto palette = IGEncoder::palette(highlight, activate);
    // The left half uses palette entry 16 and the right half entry 32, the ones expected to show
    // the highlight and the activated colour.
    IGObject object{64, 16, Bytes(64 * 16)};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) object.pixels[size_t(y * 64 + x)] = x < 32 ? 16 : 32;

    ByteWriter sup;
    // Writes the 13-byte header with both times zero, so the whole set is due at once, then the
    // length and the body.
    auto segment = [&](std::uint8_t type, const Bytes& body) {
        sup.bytes({'P', 'G', 0, 0, 0, 0, 0, 0, 0, 0, type});
        sup.u16(std::int64_t(body.size()));
        sup.bytes(body);
    };
    ByteWriter pcs;
    // A 1280 by 720 canvas (0x0500, 0x02D0), an epoch start, and one object. Its position, 100
    // across and 200 down, follows as two 16-bit values.
    pcs.bytes({0x05, 0x00, 0x02, 0xD0, 0x40, 0x00, 0x00, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    pcs.u16(100);
    pcs.u16(200);
    segment(0x16, pcs.data);
    ByteWriter wds;
    // One window with id 0, of the object's position and size, so the picture fits it exactly.
    wds.bytes({0x01, 0x00});
    for (int v : {100, 200, 64, 16}) wds.u16(v);
    segment(0x17, wds.data);
    ByteWriter pds;
    pds.bytes({0x00, 0x00});
    for (const auto& e : palette) pds.bytes({e.id, e.y, e.cr, e.cb, e.t});
    segment(IGEncoder::pdsType, pds.data);
    // An object's data may be spread over several bodies, and each needs a segment of its own.
    for (const auto& body : IGEncoder::objectBodies(0, 64, 16, IGEncoder::rle(object))) segment(IGEncoder::odsType, body);
    segment(IGEncoder::endType, {});

    test::TempDir dir;
    test::writeFile(dir / "ig.sup", std::string(sup.data.begin(), sup.data.end()));
    // 0.08 s at 25 frames a second gives two frames of black. Overlaying in RGB avoids a second
    // trip through video colours, which would blur the comparison.
    const auto decoded = test::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=black:s=1280x720:r=25:d=0.08",
                                    "-i", (dir / "ig.sup").string(), "-filter_complex",
                                    "[0:v][1:s]overlay=format=rgb,format=rgb24", "-f", "rawvideo", "-"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    const size_t frame = 1280 * 720 * 3;
    ASSERT_EQ(decoded.out.size(), 2 * frame);
    auto pixel = [&](int x, int y) {
        const size_t at = frame + (size_t(y) * 1280 + size_t(x)) * 3;  // the second frame shows the set
        return std::array<int, 3>{std::uint8_t(decoded.out[at]), std::uint8_t(decoded.out[at + 1]),
                                  std::uint8_t(decoded.out[at + 2])};
    };
    // The object starts at x = 100, so 116 is 16 pixels into its left half and 148 is 48 in, in
    // the right half. Row 208 is the middle of its 16 rows.
    for (auto [x, colour] : {std::pair{116, highlight}, std::pair{148, activate}}) {
        const auto got = pixel(x, 208);
        EXPECT_NEAR(got[0], colour.r * 255, 3) << x;
        EXPECT_NEAR(got[1], colour.g * 255, 3) << x;
        EXPECT_NEAR(got[2], colour.b * 255, 3) << x;
    }
}

TEST(SubtitleStreams, DVDPictureTooBigLeavesNoFile) {
    test::TempDir dir;
    const auto file = dir / "s.mpg";
    // Thirty lines of 300 narrow letters at a large size give many short runs, which compress
    // badly.
    Subtitles::Cue dense{1, 2, {}};
    for (int i = 0; i < 30; ++i) dense.lines.push_back(Subtitles::runs(std::string(300, 'i')));
    Subtitles::Look look;
    look.size = 0.6;
    try {
        Subtitles::dvdStream({dense}, 1920, 1080, 1920, look, file);
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test too.
        ADD_FAILURE() << "a picture beyond any DVD player was written";
    } catch (const BuildError& e) {
        // Only the two ends of the message are compared, since the text in the brackets depends on
        // the picture.
        EXPECT_TRUE(std::string(e.what()).starts_with("A subtitle picture (")) << e.what();
        EXPECT_TRUE(std::string(e.what()).ends_with(") is too big for a DVD player even when simplified. Shorten its "
                                                    "text or use fewer lines."));
    }
    // The failure must leave nothing behind that a later step could take for a finished stream.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SubtitleStreams, UnwritableFile) {
    test::TempDir dir;
    const auto file = dir / "missing folder" / "s.sup";
    try {
        Subtitles::pgsStream({{1, 2, {Subtitles::runs("x")}}}, 720, 576, 1, Subtitles::Look(), file);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const Subtitles::FileError& e) {
        // The message gives the file's name alone, without its folders.
        EXPECT_EQ(std::string(e.what()), "The subtitle stream s.sup could not be written.");
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace tamber
