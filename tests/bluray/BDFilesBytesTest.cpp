// The byte-exact BDMV files and HDMV command words, held against hand-worked numbers of the
// published BD-ROM layouts.
#include "bluray/BDClipInfo.h"
#include "bluray/BDIndex.h"
#include "bluray/BDMovieObjects.h"
#include "bluray/BDPlaylist.h"
#include "bluray/HDMV.h"
#include "bluray/M2TS.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tamber {
namespace {

// Builds expected byte strings by hand and compares them with what the BDMV writers, HDMV command
// builders, stream attributes and CRC return. Short results are compared whole through tables of
// ByteCase. Playlists and clip information are generated once per test and then checked piece by
// piece: slice cuts out a section and u32At reads back the addresses stored in the header. The
// small helpers write big-endian values, and video, other and scanned supply the shared inputs, so
// a change to one of those inputs shifts the expected numbers in several tests.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes zeros(size_t n) { return Bytes(n, 0); }
Bytes be32(std::uint32_t v) { return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}; }
// Keeps the low 16 bits and silently drops the rest, so a length above 65,535 would come out wrong
// here.
Bytes be16(std::uint32_t v) { return {std::uint8_t(v >> 8), std::uint8_t(v)}; }

// A range that runs past the end gives an empty result, so output that is too short fails the
// comparison instead of being read out of bounds.
Bytes slice(const Bytes& b, size_t offset, size_t count) {
    if (offset + count > b.size()) return {};
    return Bytes(b.begin() + std::ptrdiff_t(offset), b.begin() + std::ptrdiff_t(offset + count));
}

// Past the end it returns a conspicuous value instead of 0, because 0 is a legitimate expected
// value in these files.
std::uint32_t u32At(const Bytes& b, size_t offset) {
    return offset + 4 > b.size() ? 0xDEADBEEF
                                 : std::uint32_t(b[offset]) << 24 | std::uint32_t(b[offset + 1]) << 16 |
                                       std::uint32_t(b[offset + 2]) << 8 | b[offset + 3];
}

Bytes words(std::initializer_list<std::uint32_t> values) {
    Bytes out;
    for (auto v : values) out = concat({out, be32(v)});
    return out;
}

// Format and rate share one byte as two half-bytes, 6 and 3 giving 0x63, and the aspect fills the
// upper half of the next, 0x30. These are the bytes to look for in the tests below.
BDStream video() {
    BDStream s;
    s.pid = 0x1011;
    s.codingType = 0x1B;
    s.kind = BDStream::Kind::video;
    s.format = 6;  // 1080p
    s.rate = 3;    // 25
    s.aspect = 3;  // 16:9
    return s;
}

// Only sound gets a format and rate, packed as 0x31; for the other kinds both stay 0 and the
// language is what shows up in the bytes.
BDStream other(BDStream::Kind kind, int pid, int codingType, const std::string& lang) {
    BDStream s;
    s.pid = pid;
    s.codingType = codingType;
    s.kind = kind;
    s.format = kind == BDStream::Kind::audio ? 3 : 0;  // stereo
    s.rate = kind == BDStream::Kind::audio ? 1 : 0;    // 48 kHz
    s.lang = lang;
    return s;
}

// Entry points chosen to exercise every branch of the map: sizes on both sides of the code
// limits, a coarse entry shared, one started by the packet number, one by the time.
M2TSInfo scanned() {
    M2TSInfo info;
    info.packets = 0x20020;
    info.pmtPID = 0x0100;
    info.pcrPID = 0x1001;
    info.videoPID = 0x1011;
    info.firstPTS = 900000;
    info.lastPTS = 1100000;
    // Each entry is a time, a packet number and a size. The first three share a coarse entry.
    // Packet 0x20000 needs an 18th bit, so it starts a second; 1100000 >> 19 is 2 where 950000 >>
    // 19 is 1, so it starts a third. The sizes 131071 and 131072 give codes 1 and 2, 1310719 and
    // 1310720 give 6 and 7. Traced for the second entry: 945000 >> 9 is 0x735, placed above the 17
    // packet bits with code 1 in front and packet 700 (0x2BC) below, it gives 0x1E6A02BC.
    info.entries = {{900000, 0, 131072},
                    {945000, 700, 131071},
                    {946000, 900, 1310720},
                    {950000, 0x20000, 1310719},
                    {1100000, 0x20010, 192}};
    return info;
}

BDMovieObject objectOf(std::vector<Bytes> commands, bool resume) { return {std::move(commands), resume}; }

// make is run inside the test loop, under SCOPED_TRACE, so a failed comparison names its case.
// Lambdas that capture by reference need their locals declared before the table.
struct ByteCase {
    std::string name;
    std::function<Bytes()> make;
    Bytes expected;
};

TEST(BDFilesBytes, WorkedNumbers) {
    const Bytes none = zeros(4);
    // A command is twelve bytes: an operation word and two operand words, an unused operand being
    // zero. For setStream the second word is split, sound in its upper half and subtitles in its
    // lower, so GPR 3 for sound gives 0x8003 first and GPR 4 for subtitles gives 0xC004 last. In
    // the index cases an absent menu is written as object 0xFFFF, while the title count is simply
    // 0.
    const std::vector<ByteCase> cases = {
        {"CRC of 123456789", [] { return be32(M2TS::crc32mpeg(text("123456789"))); }, be32(0x0376E6E7)},
        {"CRC of nothing", [] { return be32(M2TS::crc32mpeg(Bytes{})); }, be32(0xFFFFFFFF)},
        {"CRC of a PAT section", [] {
             // The length byte 0x0D is 13: the nine bytes after it plus the four of the CRC
             // itself, which is not part of the input.
             return be32(M2TS::crc32mpeg(Bytes{0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xF0, 0x00}));
         }, be32(0x2AB104B2)},

        {"move with 0xFFFF", [] { return HDMV::move(2, 0xFFFF); }, concat({{0x50, 0x40, 0x00, 0x01}, be32(2), be32(0xFFFF)})},
        {"move with a negative value", [] { return HDMV::move(1, -1); }, concat({{0x50, 0x40, 0x00, 0x01}, be32(1), be32(0xFFFFFFFF)})},
        {"copy", [] { return HDMV::copy(3, 5); }, concat({{0x50, 0x00, 0x00, 0x01}, be32(3), be32(5)})},
        {"add", [] { return HDMV::add(0, 1); }, concat({{0x50, 0x40, 0x00, 0x03}, be32(0), be32(1)})},
        {"if equal", [] { return HDMV::ifEqual(4, 7); }, concat({{0x48, 0x40, 0x02, 0x00}, be32(4), be32(7)})},
        {"if not equal", [] { return HDMV::ifNotEqual(4, 7); }, concat({{0x48, 0x40, 0x03, 0x00}, be32(4), be32(7)})},
        {"goto", [] { return HDMV::goTo(3); }, concat({{0x20, 0x81, 0x00, 0x00}, be32(3), none})},
        {"jump object", [] { return HDMV::jumpObject(2); }, concat({{0x21, 0x80, 0x00, 0x00}, be32(2), none})},
        {"jump title", [] { return HDMV::jumpTitle(1); }, concat({{0x21, 0x81, 0x00, 0x00}, be32(1), none})},
        {"play playlist 1001", [] { return HDMV::playPL(1001); }, concat({{0x22, 0x80, 0x00, 0x00}, be32(1001), none})},
        {"play playlist from a mark", [] { return HDMV::playPLMark(1, 5); }, concat({{0x42, 0x82, 0x00, 0x00}, be32(1), be32(5)})},
        {"link mark", [] { return HDMV::linkMark(2); }, concat({{0x22, 0x85, 0x00, 0x00}, be32(2), none})},
        {"subtitle 2 shown", [] { return HDMV::setStream(2 | 0xC000); }, concat({{0x51, 0xC0, 0x00, 0x01}, be32(0xC002), none})},
        {"subtitle from GPR 4", [] { return HDMV::setStream(HDMV::SubtitleGPR{4}); },
         {0x51, 0x40, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x04, 0x00, 0x00, 0x00, 0x00}},
        {"sound from GPR 3", [] { return HDMV::setStream(HDMV::SoundGPR{3}); },
         {0x51, 0x40, 0x00, 0x01, 0x80, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"break, resume, pop-up off", [] { return concat({HDMV::breakCommand, HDMV::resumeCommand, HDMV::popUpOff}); },
         concat({{0x00, 0x02, 0x00, 0x00}, zeros(8), {0x01, 0x04, 0x00, 0x00}, zeros(8), {0x11, 0x00, 0x00, 0x07}, zeros(8)})},

        {"index without menus or titles", [] { return BDFiles::index(0, std::nullopt, {}, false, true, 6); },
         concat({text("INDX0200"), be32(120), be32(0), zeros(24), be32(34), zeros(34), zeros(42), be32(26),
                 {0x40, 0, 0, 0, 0x00, 0}, be16(0), zeros(4), {0x40, 0, 0, 0, 0x40, 0}, be16(0xFFFF), zeros(4), be16(0)})},
        {"4K index with one title", [] { return BDFiles::index(0, 1, {2}, true, true, 6); },
         concat({text("INDX0300"), be32(120), be32(164), zeros(24), be32(34), {0x01, 0x86}, zeros(32), zeros(42),
                 be32(38), {0x40, 0, 0, 0, 0x00, 0}, be16(0), zeros(4), {0x40, 0, 0, 0, 0x40, 0}, be16(1), zeros(4),
                 be16(1), {0x40, 0, 0, 0, 0x00, 0}, be16(2), zeros(4), zeros(2),
                 be32(32), be32(24), {0, 0, 0, 1}, be16(3), be16(1), be32(24), be32(12), be32(8), {0x51, 0, 0x02}, zeros(5)})},
        {"4K index in SDR", [] {
             // With three titles the table at 120 takes 4 + 26 + 3 × 12 = 66 bytes and ends at
             // 186. Two bytes of padding put the extension on a multiple of four, 188, and its 36
             // bytes end the file at 224. The sixth byte from the end is the range: 1 here, 2 in
             // the HDR case above.
             const Bytes b = BDFiles::index(0, std::nullopt, {1, 2, 3}, true, false, 3);
             return concat({be32(std::uint32_t(b.size())), slice(b, 12, 4), slice(b, 44, 2), slice(b, b.size() - 6, 1)});
         }, concat({be32(224), be32(188), {0x00, 0x83}, {0x01}})},
        {"SDR extension", [] { return BDFiles::uhdExtension(false); },
         concat({be32(32), be32(24), {0, 0, 0, 1}, be16(3), be16(1), be32(24), be32(12), be32(8), {0x51, 0, 0x01}, zeros(5)})},

        {"movie objects, none", [] { return BDFiles::movieObjects({}, false); },
         concat({text("MOBJ0200"), be32(0), zeros(28), be32(6), zeros(4), be16(0)})},
        {"movie objects, one empty and one resumable", [] {
             // The length counts four reserved bytes and the two-byte count, then 4 for the empty
             // object and 4 + 2 × 12 for the other. The resume flag is the top bit of an object's
             // first byte.
             return BDFiles::movieObjects({objectOf({}, false), objectOf({HDMV::playPL(1), HDMV::jumpObject(1)}, true)}, true);
         }, concat({text("MOBJ0300"), be32(0), zeros(28), be32(6 + 4 + 28), zeros(4), be16(2), {0x00, 0}, be16(0),
                    {0x80, 0}, be16(2), HDMV::playPL(1), HDMV::jumpObject(1)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make(), c.expected);
    }
}

TEST(BDFilesBytes, StreamAttributes) {
    BDStream hevc = video();
    hevc.codingType = 0x24;
    hevc.format = 8;  // 2160p
    hevc.rate = 6;
    // Differs from hevc in the two flags alone, so the paired cases isolate the range byte: 0x12
    // in both places for HDR10, but for SDR 0x01 in the playlist and zero in the clip.
    BDStream hdr = hevc;
    hdr.hdr = true;
    hdr.hdr10 = true;
    const auto audio = other(BDStream::Kind::audio, 0x1100, 0x81, "eng");
    const auto pg = other(BDStream::Kind::pg, 0x1200, 0x90, "deu");
    // The 21 passed to attributes is its length byte, so those results are 22 bytes long, padded
    // with zeros; the playlist form is six bytes with length 5.
    const std::vector<ByteCase> cases = {
        {"H.264 in the clip", [] { return video().attributes(21); }, concat({{21, 0x1B, 0x63, 0x30}, zeros(18)})},
        {"H.264 in the playlist", [] { return video().stnAttributes(); }, {5, 0x1B, 0x63, 0, 0, 0}},
        {"4K SDR stream without the range byte", [&] { return hevc.attributes(21); }, concat({{21, 0x24, 0x86, 0x30}, zeros(18)})},
        {"4K HDR10 stream in the clip", [&] { return hdr.attributes(21); }, concat({{21, 0x24, 0x86, 0x30, 0x12}, zeros(17)})},
        {"4K SDR stream in the playlist", [&] { return hevc.stnAttributes(); }, {5, 0x24, 0x86, 0x01, 0, 0}},
        {"4K HDR10 stream in the playlist", [&] { return hdr.stnAttributes(); }, {5, 0x24, 0x86, 0x12, 0, 0}},
        {"AC-3 sound", [&] { return audio.stnAttributes(); }, {5, 0x81, 0x31, 'e', 'n', 'g'}},
        {"subtitles", [&] { return pg.attributes(21); }, concat({{21, 0x90, 'd', 'e', 'u'}, zeros(17)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make(), c.expected);
    }
}

TEST(BDFilesBytes, PlaylistWithOneStream) {
    // Times here are in 45 kHz ticks: 270000 of them make six seconds, starting at 1800.
    const BDFiles::PlayItem item{1, 1800, 270000 + 1800, 0, 0};
    const Bytes mpls = BDFiles::playlist({item}, {video()}, {{0, 1800}, {0, 90000}}, false);
    // The stream table has 14 fixed bytes and 16 for each stream; its own two-byte length is
    // already counted in the play item's 36. With one stream s is 30, the marks start at 134 and
    // the file is 168 bytes long.
    const size_t s = 14 + 16;
    const size_t marks = 58 + 4 + 6 + 36 + s;
    ASSERT_EQ(mpls.size(), marks + 4 + 2 + 2 * 14);
    EXPECT_EQ(slice(mpls, 0, 8), text("MPLS0200"));
    EXPECT_EQ(u32At(mpls, 8), 58u);
    EXPECT_EQ(u32At(mpls, 12), marks);
    EXPECT_EQ(u32At(mpls, 16), 0u);
    EXPECT_EQ(slice(mpls, 40, 18), concat({be32(14), {0, 1}, zeros(12)}));
    // Section lengths leave out their own field: 6 + 36 + 30 is 72, although the section takes 76
    // bytes.
    EXPECT_EQ(slice(mpls, 58, 10), concat({be32(6 + 36 + s), be16(0), be16(1), be16(0)}));
    EXPECT_EQ(slice(mpls, 68, 36), concat({be16(34 + s), text("00001M2TS"), {0x00, 0x01, 0x00}, be32(1800), be32(271800),
                                           zeros(8), {0, 0}, be16(0), be16(s)}));
    EXPECT_EQ(slice(mpls, 104, s), concat({be16(0), {1, 0, 0, 0}, zeros(8), {9, 1}, be16(0x1011), zeros(6),
                                           {5, 0x1B, 0x63, 0, 0, 0}}));
    // Compares the first of the two marks; the second is covered by the total size asserted above.
    EXPECT_EQ(slice(mpls, marks, 6 + 14), concat({be32(2 + 28), be16(2), {0, 1}, be16(0), be32(1800), be16(0xFFFF), be32(0)}));
}

TEST(BDFilesBytes, PlaylistOrdersStreamsByKind) {
    const auto ig = other(BDStream::Kind::ig, 0x1400, 0x91, "eng");
    const auto audio = other(BDStream::Kind::audio, 0x1100, 0x81, "eng");
    const auto pg1 = other(BDStream::Kind::pg, 0x1200, 0x90, "eng");
    const auto pg2 = other(BDStream::Kind::pg, 0x1201, 0x90, "fra");
    // The streams go in shuffled and must come out as video, sound, subtitles, menu. Within a kind
    // the given order stays, so 0x1201 still precedes 0x1200; sorting by PID would break that.
    const Bytes mpls = BDFiles::playlist({{7, 0, 4500, 1, 30}, {7, 0, 4500, 2, 30}},
                                         {pg2, audio, ig, video(), pg1}, {}, true);
    const size_t s = 14 + 16 * 5;
    EXPECT_EQ(slice(mpls, 4, 4), text("0300"));
    EXPECT_EQ(slice(mpls, 68 + 2, 5), text("00007"));
    EXPECT_EQ(slice(mpls, 68 + 31, 3), (Bytes{1, 0, 30}));           // still for 30 s
    // Each play item carries a complete stream table of its own, so the second begins 36 + s bytes
    // after the first.
    EXPECT_EQ(slice(mpls, 68 + 36 + s + 31, 3), (Bytes{2, 0, 0}));    // still until the viewer acts: no time
    const size_t table = 68 + 36;
    EXPECT_EQ(slice(mpls, table + 2, 4), (Bytes{1, 1, 2, 1}));
    std::vector<std::uint32_t> pids;
    // The word read here starts with a length byte and a type byte; the mask leaves the PID.
    for (size_t i = 0; i < 5; ++i) pids.push_back(u32At(mpls, table + 14 + 16 * i) & 0xFFFF);
    EXPECT_EQ(pids, (std::vector<std::uint32_t>{0x1011, 0x1100, 0x1201, 0x1200, 0x1400}));
    const size_t marks = u32At(mpls, 12);
    EXPECT_EQ(marks, 58 + 4 + 6 + 2 * (36 + s));
    // Without marks the section is still written, as a length of 2 and a count of 0.
    EXPECT_EQ(slice(mpls, marks, 6), concat({be32(2), be16(0)}));
    EXPECT_EQ(mpls.size(), marks + 6);
}

TEST(BDFilesBytes, ClipInformationWithOneStream) {
    // The start and end are 45 kHz times, half the 90 kHz ones in scanned: 900000 gives 450000,
    // and 1100000 gives 550000 plus one picture of 1,800 ticks at 25 per second.
    const Bytes clpi = BDFiles::clipInfo(scanned(), {video()}, 450000, 551800, 6'000'000, false);
    // The map's size follows from the entry counts: 24 fixed bytes, 3 × 8 and 5 × 4 put the marks
    // at 356. If scanned changes, these counts must change with it.
    const size_t cpi = 288, coarse = 3, fine = 5;
    const size_t marks = cpi + 24 + 8 * coarse + 4 * fine;
    ASSERT_EQ(clpi.size(), marks + 4);
    EXPECT_EQ(slice(clpi, 0, 40), concat({text("HDMV0200"), be32(220), be32(248), be32(cpi), be32(marks), be32(0), zeros(12)}));
    EXPECT_EQ(slice(clpi, 40, 20), concat({be32(176), {0, 0, 1, 1}, be32(0), be32(6'000'000), be32(0x20020)}));
    EXPECT_EQ(slice(clpi, 188, 32), concat({be16(30), {0x80}, text("HDMV"), zeros(25)}));
    // The length of 22 leaves out the two zero bytes at the end, which pad the section so that the
    // next starts on a multiple of four, at 248. The section after it is padded the same way up to
    // 288.
    EXPECT_EQ(slice(clpi, 220, 28), concat({be32(22), {0, 1}, be32(0), {1, 0}, be16(0x1001), be32(0), be32(450000),
                                            be32(551800), zeros(2)}));
    EXPECT_EQ(slice(clpi, 248, 40), concat({be32(34), {0, 1}, be32(0), be16(0x0100), {1, 0}, be16(0x1011),
                                            {21, 0x1B, 0x63, 0x30}, zeros(18), zeros(2)}));
    // The six packed bytes hold a type of 1, then 3 coarse entries in 16 bits and 5 fine ones in
    // 18. The two addresses have different origins: 14 counts from six bytes into the section and
    // leads to cpi + 20; 28 counts from there and leads to the fine entries at cpi + 48.
    EXPECT_EQ(slice(clpi, cpi, 24), concat({be32(20 + 8 * coarse + 4 * fine), be16(1), {0, 1}, be16(0x1011),
                                            {0x00, 0x04, 0x00, 0x0C, 0x00, 0x05}, be32(14), be32(4 + 8 * coarse)}));
    // Coarse entries: the first always refers to fine entry 0; 45 kHz time above bit 18 of the
    // 90 kHz PTS (900000 → 1, 1100000 → 2), packet number in full.
    EXPECT_EQ(slice(clpi, cpi + 24, 8 * coarse), words({0x00000001, 0, 0x0000C001, 0x20000, 0x00010002, 0x20010}));
    // Fine entries: end-position code, PTS bits 19..9, low 17 bits of the packet number. The
    // first entry is exactly 131,072 bytes long, which is code 2.
    EXPECT_EQ(slice(clpi, cpi + 24 + 8 * coarse, 4 * fine), words({0x2DBA0000, 0x1E6A02BC, 0x7E6E0384, 0x6E7E0000, 0x10C80010}));
    // Here an empty mark section is a bare zero length, without the count that a playlist writes.
    EXPECT_EQ(u32At(clpi, marks), 0u);
}

TEST(BDFilesBytes, ClipInformationKeepsTheGivenStreamOrder) {
    const auto audio = other(BDStream::Kind::audio, 0x1100, 0x81, "eng");
    // Sound is passed before video and must stay there: clip information does not reorder by kind
    // as the playlist does.
    const Bytes clpi = BDFiles::clipInfo(scanned(), {audio, video()}, 0, 0, 0, true);
    EXPECT_EQ(slice(clpi, 4, 4), text("0300"));
    // Without streams the map starts at 264, and each stream adds 24 bytes: two for the PID and 22
    // of attributes.
    EXPECT_EQ(u32At(clpi, 16), 264u + 48);
    EXPECT_EQ(clpi[260], 2);
    EXPECT_EQ(slice(clpi, 262, 6), (Bytes{0x11, 0x00, 21, 0x81, 0x31, 'e'}));
    EXPECT_EQ(slice(clpi, 262 + 24, 4), (Bytes{0x10, 0x11, 21, 0x1B}));
}

TEST(BDFilesBytes, EntryPointMapOfOneEntry) {
    M2TSInfo info;
    // All 33 bits of the time are set, so both kept parts come out as all ones: 0x3FFF coarse and
    // 0x7FF fine. The size gives code 7, and packet 0x123456 shrinks to 0x03456 in the fine entry
    // while the coarse one keeps it whole.
    info.entries = {{0x1FFFFFFFF, 0x123456, 2000000}};
    const Bytes clpi = BDFiles::clipInfo(info, {}, 0, 0, 0, false);
    const size_t cpi = u32At(clpi, 16);
    EXPECT_EQ(cpi, 264u);
    // The 33-bit PTS keeps 14 bits of its 45 kHz coarse time and 11 of its fine time.
    EXPECT_EQ(slice(clpi, cpi + 24, 12), words({0x3FFF, 0x123456, 0x7FFE0000 | 0x03456}));
}

} // namespace
} // namespace tamber
