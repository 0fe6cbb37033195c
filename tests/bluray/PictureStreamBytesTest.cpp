// The byte layouts of the DVD sub-picture packs and the Blu-ray graphics segments, held against
// the published formats' worked vectors.
#include "bluray/IGEncoder.h"
#include "dvd/MPEGPS.h"
#include "dvd/SPUEncoder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tamber {
namespace {

using IGEncoder::SetState;
using IGEncoder::Showing;

// Lays out pixel runs as one byte per pixel, in order: {{3, 1}, {717, 0}} becomes three 1s and
// then 717 zeros, a full row of 720. The counts have to add up to the width, times the height for
// several rows, that the encoder is called with.
Bytes line(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    Bytes out;
    for (auto [count, value] : runs) out.insert(out.end(), size_t(count), value);
    return out;
}

// Turns the fixed arrays returned by the MPEGPS functions into Bytes, so that one table can
// compare every result by the same type.
template <size_t N> Bytes bytesOf(const std::array<std::uint8_t, N>& a) { return Bytes(a.begin(), a.end()); }

// Copies count bytes from offset. There is no bounds check, so offset + count must stay within the
// buffer.
Bytes packField(const Bytes& pack, size_t offset, size_t count) {
    return Bytes(pack.begin() + std::ptrdiff_t(offset), pack.begin() + std::ptrdiff_t(offset + count));
}

// High byte first, as both formats store their 16-bit fields: 1913 becomes 0x07, 0x79. Bits above
// the lowest 16 are dropped.
Bytes u16(size_t v) { return {std::uint8_t(v >> 8), std::uint8_t(v)}; }

// Joins the parts in order. A braced part such as {0x80, 5} is a list of two byte values, not a
// count and a fill value.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What `packs` makes of a unit of n bytes, summarised: pack count, then per pack the PES
// length, the flags byte, the header data length and the padding packet's length (0 if none).
Bytes packSummary(size_t n) {
    // With stream time 90000 the first pack carries a five-byte PTS, which is why its header data
    // length is at least 5 and later packs show 0.
    const auto packs = SPUEncoder::packs(Bytes(n, 0x55), 90000, 1, 0);
    Bytes out{std::uint8_t(packs.size())};
    for (const auto& p : packs) {
        EXPECT_EQ(p.size(), 2048u);
        // The 14-byte pack header and the four-byte start code and stream id come first, so the
        // big-endian PES length sits at bytes 18 and 19.
        const size_t pesLength = size_t(p[18]) << 8 | p[19];
        // The length counts from the byte after itself, hence 20. For 100 bytes of data it is 109:
        // three header bytes, five of PTS, one substream id and the data, ending at byte 129.
        const size_t end = 20 + pesLength;
        // A padding packet needs six bytes before its contents. After byte 129 its length is 2048
        // - 129 - 6 = 1913. With fewer than six bytes left there can be no such packet, and the
        // check also keeps the read inside the pack.
        const size_t padding = end + 6 <= 2048 ? (size_t(p[end + 4]) << 8 | p[end + 5]) : 0;
        // Byte 22 reveals stuffing: a unit of 2016 bytes leaves three spare bytes, too few for a
        // padding packet, so the header data grows from 5 to 8 instead.
        out = concat({out, u16(pesLength), {p[21], p[22]}, u16(padding)});
    }
    return out;
}

// The smallest useful button: all four neighbours are itself, and it has no normal picture, which
// the composition vector shows as 0xFFFF ids. Its activated pixels are the selected ones + 16, the
// same pairing the palette uses.
IGButton oneButton() {
    IGButton b;
    b.id = 1;
    b.x = 10;
    b.y = 20;
    b.up = b.down = b.left = b.right = 1;
    b.selected = {2, 1, {1, 1}};
    b.activated = {2, 1, {17, 17}};
    return b;
}

// The result is built by a function rather than stored, so each encoder call runs inside the loop,
// under the trace that names its case.
struct ByteCase {
    std::string name;
    std::function<Bytes()> make;
    Bytes expected;
};

TEST(PictureStreamBytes, PublishedVectors) {
    // A worked DVD run: 300 pixels of value 2 exceed the 255 one code can hold, so they split into
    // 255 and 45, giving 255 × 4 + 2 = 0x3FE and 45 × 4 + 2 = 0xB6. The rest of the line is a zero
    // count with its value, and the field is padded to a whole byte. The graphics run of 20000
    // splits likewise, into 16383 and 3617.
    const std::vector<ByteCase> cases = {
        {"pack header, base 0", [] { return bytesOf(MPEGPS::packHeader(0, 0, 25200)); },
         {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8}},
        {"pack header, extension 2", [] { return bytesOf(MPEGPS::packHeader(0, 2, 25200)); },
         {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x05, 0x01, 0x89, 0xC3, 0xF8}},
        {"27 MHz clock of base 90000, extension 4",
         [] {
             // 90000 × 300 + 4 gives the expected clock. An unreadable header would turn into 0
             // and fail the comparison.
             const auto header = MPEGPS::packHeader(90000, 4, 25200);
             ByteWriter w;
             w.u64(std::int64_t(MPEGPS::scr27(Bytes(header.begin(), header.end()), 0).value_or(0)));
             return w.data;
         },
         {0, 0, 0, 0, 0x01, 0x9B, 0xFC, 0xC4}},  // 27,000,004
        {"PTS 90000", [] { return bytesOf(MPEGPS::ptsBytes(90000, 0x21)); }, {0x21, 0x00, 0x05, 0xBF, 0x21}},
        {"PTS 0", [] { return bytesOf(MPEGPS::ptsBytes(0, 0x21)); }, {0x21, 0x00, 0x01, 0x00, 0x01}},
        {"PTS, top bit", [] { return bytesOf(MPEGPS::ptsBytes(1ull << 32, 0x21)); }, {0x29, 0x00, 0x01, 0x00, 0x01}},
        {"field of background only", [] { return SPUEncoder::rleField(line({{720, 0}}), 720, 1, 0); }, {0x00, 0x00}},
        {"field of 3 pattern then background",
         [] { return SPUEncoder::rleField(line({{3, 1}, {717, 0}}), 720, 1, 0); }, {0xD0, 0x00, 0x00}},
        {"field with a run of 300",
         [] { return SPUEncoder::rleField(line({{300, 2}, {20, 0}}), 320, 1, 0); },
         {0x03, 0xFE, 0x0B, 0x60, 0x00, 0x00}},
        {"run of 4 to the line's end", [] { return SPUEncoder::rleField(line({{4, 1}}), 4, 1, 0); }, {0x00, 0x01}},
        {"run of 2 to the line's end", [] { return SPUEncoder::rleField(line({{2, 3}}), 2, 1, 0); }, {0xB0}},
        {"bottom field takes odd lines",
         [] { return SPUEncoder::rleField(line({{4, 1}, {4, 2}, {4, 3}}), 4, 3, 1); }, {0x00, 0x02}},
        {"unit of a 2 × 2 blank",
         [] { return SPUEncoder::unit(Bytes(4, 0), 2, 2); },
         {0x00, 0x1E, 0x00, 0x06, 0x80, 0x80, 0x00, 0x00, 0x00, 0x06, 0x00, 0x03, 0x32, 0x10, 0x04, 0x00,
          0x00, 0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x06, 0x00, 0x04, 0x00, 0x05, 0xFF}},
        {"first pack's PES header",
         [] { return packField(SPUEncoder::packs(Bytes(100, 0x55), 90000, 7, 3)[0], 14, 15); },
         {0x00, 0x00, 0x01, 0xBD, 0x00, 109, 0x81, 0x80, 0x05, 0x21, 0x00, 0x05, 0xBF, 0x21, 0x23}},
        {"pack of 100 bytes", [] { return packSummary(100); }, concat({{1}, u16(109), {0x80, 5}, u16(1913)})},
        {"pack of 2016 bytes", [] { return packSummary(2016); }, concat({{1}, u16(2016 + 9 + 3), {0x80, 8}, u16(0)})},
        {"pack of 2019 bytes", [] { return packSummary(2019); }, concat({{1}, u16(2028), {0x80, 5}, u16(0)})},
        {"packs of 2020 bytes", [] { return packSummary(2020); },
         concat({{2}, u16(2028), {0x80, 5}, u16(0), u16(5), {0x00, 0}, u16(2042 - 25)})},
        {"extensions count packs",
         [] {
             // The first pack holds 2019 bytes and later ones, without a PTS, up to 2024, so 4100
             // bytes need three packs. Byte 9 ends in the low extension bits and a marker bit:
             // 0x05, 0x09 and 0x0D stand for extensions 2, 4 and 6.
             const auto p = SPUEncoder::packs(Bytes(4100, 0), 0, 0, 0);
             return Bytes{p[0][9], p[1][9], p[2][9]};
         },
         {0x05, 0x09, 0x0D}},
        {"IG line of 1920 × entry 0", [] { return IGEncoder::rle({1920, 1, Bytes(1920, 0)}); },
         {0x00, 0x47, 0x80, 0x00, 0x00}},
        {"IG line 5 5 0 7 7 7", [] { return IGEncoder::rle({6, 1, {5, 5, 0, 7, 7, 7}}); },
         {0x05, 0x05, 0x00, 0x01, 0x00, 0x83, 0x07, 0x00, 0x00}},
        {"IG run of 20000", [] { return IGEncoder::rle({20000, 1, Bytes(20000, 3)}); },
         {0x00, 0xFF, 0xFF, 0x03, 0x00, 0xCE, 0x21, 0x03, 0x00, 0x00}},
        {"IG run of 64 × entry 9", [] { return IGEncoder::rle({64, 1, Bytes(64, 9)}); },
         {0x00, 0xC0, 0x40, 0x09, 0x00, 0x00}},
        {"IG picture of height 0", [] { return IGEncoder::rle({5, 0, {}}); }, {}},
        {"IG display set segment types",
         [] {
             // Only the order of types is kept. 0x15 appears twice because the selected and the
             // activated picture are separate objects.
             Bytes types;
             for (const auto& s :
                  IGEncoder::displaySet({oneButton()}, 1, 1920, 1080, 6, {}, Showing::always, SetState::epochStart))
                 types.push_back(s.type);
             return types;
         },
         {0x18, 0x14, 0x15, 0x15, 0x80}},
        {"IG composition of one button",
         [] {
             // The composition is the first segment. The 74 in its expected bytes counts
             // everything after the length field, so adding a field or a command to the button
             // changes it too.
             return IGEncoder::displaySet({oneButton()}, 1, 1920, 1080, 6, {{0, 16, 128, 128, 0}}, Showing::popUp,
                                          SetState::epochStart)[0]
                 .body;
         },
         concat({{0x07, 0x80, 0x04, 0x38, 0x60, 0x00, 0x00, 0x80, 0xC0, 0x00, 0x00, 74, 0x40},
                 Bytes(13, 0), {1, 0, 0}, Bytes(8, 0), Bytes(5, 0), {0x00, 0x01, 0xFF, 0xFF, 0x00, 1},
                 {0x00, 0x01, 1, 0x00, 0x01, 0x00, 0x01, 0x00}, {0x00, 10, 0x00, 20},
                 {0x00, 1, 0x00, 1, 0x00, 1, 0x00, 1}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF},
                 {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}, {0x00, 0x01, 0x00, 0x01}, {0x00, 0x00}})},
        {"IG acquisition point, always-on",
         [] {
             // Byte 7 holds the set's state and byte 12 the showing mode. The composition vector
             // above has 0x80 and 0x40 there, for an epoch start and a pop-up.
             const Bytes ics = IGEncoder::displaySet({}, 0, 720, 480, 1, {}, Showing::always, SetState::acquisitionPoint)[0].body;
             return Bytes{ics[7], ics[12]};
         },
         {0x40, 0x00}},
        {"IG palette segment",
         [] {
             // The palette is segment 1. Two leading bytes come before the entries, five bytes
             // each: id, Y, Cr, Cb and opacity.
             return IGEncoder::displaySet({}, 0, 720, 480, 1, {{0, 16, 128, 128, 0}, {1, 235, 128, 128, 255}},
                                          Showing::always, SetState::epochStart)[1]
                 .body;
         },
         {0x00, 0x00, 0, 16, 128, 128, 0, 1, 235, 128, 128, 255}},
        {"IG object segment of one button's picture",
         [] { return IGEncoder::displaySet({oneButton()}, 1, 1920, 1080, 6, {}, Showing::always, SetState::epochStart)[3].body; },
         {0x00, 0x01, 0x00, 0xC0, 0x00, 0x00, 0x08, 0x00, 0x02, 0x00, 0x01, 17, 17, 0x00, 0x00}},
        {"IG object of 100,000 bytes",
         [] {
             // The stored length 0x0186A4 is 100,004, because it includes the four bytes of width
             // and height. The first body has 11 bytes of header and the continuation only 4, and
             // their data adds up again: 64,989 + 35,011 = 100,000.
             const auto bodies = IGEncoder::objectBodies(4, 8, 2, Bytes(100000, 0x11));
             return concat({{std::uint8_t(bodies.size())}, packField(bodies[0], 0, 11), u16(bodies[0].size() - 11),
                            packField(bodies[1], 0, 4), u16(bodies[1].size() - 4)});
         },
         concat({{2}, {0x00, 0x04, 0x00, 0x80, 0x01, 0x86, 0xA4, 0x00, 0x08, 0x00, 0x02}, u16(64989),
                 {0x00, 0x04, 0x00, 0x40}, u16(35011)})},
        {"IG objects of 64,989 and 64,990 bytes",
         [] {
             // 64,989 bytes is the most one body takes, flagged 0xC0 as both first and last. One
             // byte more gives two bodies, 0x80 for the first and 0x40 for the last.
             Bytes flags;
             for (size_t n : {64989, 64990})
                 for (const auto& body : IGEncoder::objectBodies(0, 1, 1, Bytes(n, 0))) flags.push_back(body[3]);
             return flags;
         },
         {0xC0, 0x80, 0x40}},
        {"IG palette opacities",
         [] {
             // Entry 0 is clear, 1 to 16 ramp up the first colour and 17 to 32 the second. Opacity
             // rises in sixteenths and is scaled by the colour's own alpha: entry 1 has 255 / 16 ≈
             // 16, while entry 17 at half alpha has 8 and entry 32 has 128.
             const auto p = IGEncoder::palette({1, 0, 0, 1}, {0, 0, 1, 0.5});
             return Bytes{std::uint8_t(p.size()), p[0].t, p[1].t, p[16].t, p[17].t, p[32].t, p[1].y, p[1].cr, p[1].cb, p[32].id};
         },
         {33, 0, 16, 255, 8, 128, 63, 240, 102, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make(), c.expected);
    }
}

TEST(PictureStreamBytes, ClockReferences) {
    const auto header = MPEGPS::packHeader(90000, 4, 25200);
    const Bytes pack(header.begin(), header.end());
    // This reader returns the 90 kHz base alone; the extension of 4 does not show.
    EXPECT_EQ(MPEGPS::scr(pack.data()), 90000u);

    // The base needs all 33 bits and 511 is the largest nine-bit extension, so a field cut short
    // or shifted would show here.
    const auto big = MPEGPS::packHeader(0x1ABCDEF01ull, 511, 25200);
    EXPECT_EQ(MPEGPS::scr27(Bytes(big.begin(), big.end()), 0), 0x1ABCDEF01ull * 300 + 511);

    Bytes mpeg1 = pack;
    // MPEG-2 pack headers have 01 as the top two bits of this byte. 0x21 is the MPEG-1 form, which
    // has no extension and is refused.
    mpeg1[4] = 0x21;
    EXPECT_EQ(MPEGPS::scr27(mpeg1, 0), std::nullopt);
    // Thirteen bytes are left from here, enough to read, so it is the misplaced contents that are
    // refused.
    EXPECT_EQ(MPEGPS::scr27(pack, 1), std::nullopt);
    EXPECT_EQ(MPEGPS::scr27(pack, 5), std::nullopt);  // fewer than 10 bytes left
}

TEST(PictureStreamBytes, PaletteColours) {
    // The two packings differ in order: dvd is Y, Cr, Cb from the high byte down, bd is Y, Cb, Cr
    // from the low byte up. The matrices differ as well, so red has Y 81 for DVD and 63 for
    // Blu-ray.
    struct Case {
        double r, g, b;
        std::uint32_t dvd, bd;
    };
    const Case cases[] = {
        {1, 1, 1, 0xEB8080, 235 | 128 << 8 | 128 << 16},
        {0, 0, 0, 0x108080, 16 | 128 << 8 | 128 << 16},
        {1, 0, 0, 0x51F05A, 63 | 102 << 8 | 240 << 16},
        {0, 1, 0, 0x912236, 173 | 42 << 8 | 26 << 16},
        {0, 0, 1, 0x296EF0, 32 | 240 << 8 | 118 << 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
        EXPECT_EQ(dvdYCrCb(c.r, c.g, c.b), c.dvd);
        // The alpha of 0 must make no difference to the packed colour.
        EXPECT_EQ(dvdYCrCb(RGBA{c.r, c.g, c.b, 0}), c.dvd);
        EXPECT_EQ(IGEncoder::ycbcr709(c.r, c.g, c.b), c.bd);
    }
}

TEST(PictureStreamBytes, GreyLevelsToTwoBits) {
    // Pairs on either side of each threshold: values change at 40, 120 and 200.
    const std::uint8_t levels[] = {0, 39, 40, 119, 120, 199, 200, 255};
    QImage grey(8, 1, QImage::Format_Grayscale8);
    for (int x = 0; x < 8; ++x) grey.scanLine(0)[x] = levels[x];
    EXPECT_EQ(SPUEncoder::pixels(grey, 8, 1), (Bytes{0, 0, 1, 1, 2, 2, 3, 3}));

    // Transparent parts stay background, and an odd width keeps rows of exactly that width.
    QImage clear(13, 3, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    // 13 × 3 = 39 bytes. QImage may pad its scan lines, and none of that padding may reach the
    // result.
    EXPECT_EQ(SPUEncoder::pixels(clear, 13, 3), Bytes(39, 0));
    QImage white(4, 4, QImage::Format_Grayscale8);
    white.fill(255);
    // A 4 × 4 source asked for at 13 × 3 has to fill the whole target, with no background left at
    // the edges.
    EXPECT_EQ(SPUEncoder::pixels(white, 13, 3), Bytes(39, 3));
}

} // namespace
} // namespace tamber
