/*
 * Builds small synthetic program streams, lets MPEGPS::analyze index them, appends them through
 * VOBSWriter and compares the VOB files it leaves with bytes worked out by hand. The usual path is
 * writePacks, analyze, append with cell plans, close, then read back. Sector addresses count from
 * the start of the set, across appends and across files, so an expected address is the number of
 * sectors appended before plus four for each VOBU passed. Other tests cover file naming, refused
 * input and the move to a second title file.
 */
#include "dvd/VOBSWriter.h"

#include "SyntheticPS.h"
#include "dvd/VOBAnalysis.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

// The cast to uint8_t comes first because char may be signed: a byte of 0x80 would otherwise widen
// to 0xFFFFFF80 and overwrite its neighbours' bits. The index is not checked, so at + 3 must lie
// within the string.
std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint8_t(b[at + 3]);
}
std::uint32_t be16(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint8_t(b[at + 1]);
}

// Bases within one 2048-byte NAV sector; the checks add a field's own offset to one of them.
constexpr std::size_t pci = 0x2D, dsi = 0x407;
// What a search entry holds when the cell has no VOBU at that distance.
constexpr std::uint32_t none = 0x3FFFFFFF;

// Six VOBUs of half a second, each: NAV, video with its time stamp, AC-3, sub-picture.
std::vector<Pack> sixVOBUs() {
    // VOBU i has its picture at 9000 + 45000 * i on the 90 kHz clock, so the last of the six
    // starts at 234000. The whole stream is 24 sectors.
    std::vector<Pack> packs;
    for (int i = 0; i < 6; ++i) {
        std::int64_t t = 45000 * i;
        packs.push_back(navPack(1000 + t));
        packs.push_back(videoPack(1001 + t, 9000 + t, picture(1)));
        packs.push_back(privatePack(1002 + t, 0x80));
        packs.push_back(privatePack(1003 + t, 0x20));
    }
    return packs;
}

// The upper bound is exclusive: cell(2, 6, 2) covers VOBUs 2 to 5, and equal bounds make an empty
// cell.
CellPlan cell(std::size_t lower, std::size_t upper, int id) {
    CellPlan c;
    c.vobuRange = {lower, upper};
    c.cellID = id;
    return c;
}

} // namespace

TEST(VOBSWriter, FillsNavigationPacks) {
    TempDir dir;
    writePacks(dir / "t.vob", sixVOBUs());
    // The 2 comes back below at dsi + 0x18. The 3600 ticks are one frame at 25 fps and are added
    // to the last picture's start to give the stream's end.
    auto stream = MPEGPS::analyze(dir / "t.vob", 2, 3600);
    ASSERT_EQ(stream.vobus.size(), 6u);

    VOBSWriter w(dir.path(), "VTS_01_", VOBSWriter::Holds::titles, true);
    // Something already in the set, so addresses carry a base.
    writePacks(dir / "lead.vob", {navPack(0), paddingPack(1), paddingPack(2)});
    // The lead fills sectors 0 to 2, so the next stream starts at sector 3.
    w.append(MPEGPS::analyze(dir / "lead.vob", 1, 3600), {cell(0, 1, 1)});
    std::vector<double> fractions;
    auto cells = w.append(stream, {cell(0, 2, 1), cell(2, 6, 2)}, [&](double f) { fractions.push_back(f); });
    w.close();
    EXPECT_EQ(fractions, (std::vector<double>{1.0}));

    ASSERT_EQ(cells.size(), 2u);
    // VOBUs 0 and 1 start at sectors 3 and 7, so the first cell ends at 10 and the second begins
    // at 11. lastVOBU is where the last VOBU starts, last is its final sector.
    EXPECT_EQ(cells[0].first, 3);
    EXPECT_EQ(cells[0].lastVOBU, 7);
    EXPECT_EQ(cells[0].last, 10);
    EXPECT_EQ(cells[1].first, 11);
    EXPECT_EQ(cells[1].last, 26);
    EXPECT_EQ(cells[1].vobuSectors, (std::vector<std::int64_t>{11, 15, 19, 23}));
    EXPECT_EQ(w.sector(), 27);

    auto vob = readFile(dir / "VTS_01_1.VOB");
    ASSERT_EQ(vob.size(), 27u * 2048);
    auto nav = [&](int vobu) { return vob.substr(std::size_t(3 + 4 * vobu) * 2048, 2048); };

    // The third VOBU opens the second cell.
    auto n = nav(2);
    EXPECT_EQ(be32(n, pci + 0x00), 11u);
    // VOBU 2 starts at 99000 and ends where VOBU 3 starts, at 144000.
    EXPECT_EQ(be32(n, pci + 0x0C), 9000u + 90000);
    EXPECT_EQ(be32(n, pci + 0x10), 9000u + 135000);
    EXPECT_EQ(be32(n, pci + 0x14), 0u);
    EXPECT_EQ(be32(n, pci + 0x18), 0x00000040u); // elapsed 0 in the cell, 25 fps
    EXPECT_EQ(be16(n, pci + 0x60), 0u);           // no highlight
    EXPECT_EQ(be32(n, dsi + 0x00), 1000u + 90000);
    EXPECT_EQ(be32(n, dsi + 0x04), 11u);
    EXPECT_EQ(be32(n, dsi + 0x08), 3u);
    EXPECT_EQ(be32(n, dsi + 0x0C), 3u); // the only picture ends at the VOBU's last pack
    EXPECT_EQ(be32(n, dsi + 0x10), 0u);
    EXPECT_EQ(be16(n, dsi + 0x18), 2u);
    EXPECT_EQ(std::uint8_t(n[dsi + 0x1B]), 2);
    // These two times span the whole appended stream, not the cell or the VOBU: 9000 is the start
    // of VOBU 0.
    EXPECT_EQ(be32(n, dsi + 0x2C), 9000u);
    EXPECT_EQ(be32(n, dsi + 0x30), 9000u + 225000 + 3600);
    // The top bit marks a VOBU that was found; the low bits give its distance in sectors, here one
    // VOBU of four.
    EXPECT_EQ(be32(n, dsi + 0x13A), 0x80000004u);
    EXPECT_EQ(be32(n, dsi + 0xEA), 0x80000004u);
    EXPECT_EQ(be32(n, dsi + 0x13E), none); // first of its cell
    EXPECT_EQ(be32(n, dsi + 0x18E), none);
    // Forward: 1, 2 and 3 half-seconds find the next VOBUs of the cell, 4 and more nothing.
    EXPECT_EQ(be32(n, dsi + 0xEE + 4 * 18), 0x80000004u);
    // The forward table runs from far to near: entry 18 is one half-second ahead, 17 two, 16
    // three. Two VOBUs on is 8 sectors. The backward table at 0x142 runs the other way, with the
    // nearest in entry 0.
    EXPECT_EQ(be32(n, dsi + 0xEE + 4 * 17), 0x80000008u);
    EXPECT_EQ(be32(n, dsi + 0xEE + 4 * 16), 0x8000000Cu);
    EXPECT_EQ(be32(n, dsi + 0xEE + 4 * 15), none);
    EXPECT_EQ(be32(n, dsi + 0xEE), none);
    // VOBUs 0 and 1 do come earlier in the stream, but a search stops at the edge of its cell.
    for (int k = 0; k < 19; ++k) EXPECT_EQ(be32(n, dsi + 0x142 + 4 * std::size_t(k)), none);
    EXPECT_EQ(be16(n, dsi + 0x192), 2u);      // AC-3 stream 0 two packs after the NAV pack
    // Absence is written differently by kind: 0x3FFF for audio, 0 for a sub-picture.
    EXPECT_EQ(be16(n, dsi + 0x194), 0x3FFFu); // stream 1 absent
    EXPECT_EQ(be32(n, dsi + 0x1A2), 3u);      // sub-picture stream 0
    EXPECT_EQ(be32(n, dsi + 0x1A6), 0u);

    // The last VOBU closes it.
    n = nav(5);
    // 0x52 is the 25 fps mark 0x40 plus 12 in BCD. Half a second is 12.5 frames, and the half
    // frame is dropped.
    EXPECT_EQ(be32(n, pci + 0x18), 0x00000152u); // 1.5 s: 1 second and 12 frames
    EXPECT_EQ(be32(n, dsi + 0x13A), none);
    EXPECT_EQ(be32(n, dsi + 0x13E), 0x80000004u);
    // This NAV pack is at sector 23, so three VOBUs back is sector 11 and four back would be
    // sector 7.
    EXPECT_EQ(be32(n, dsi + 0x142), 0x80000004u);          // 1 half-second back
    EXPECT_EQ(be32(n, dsi + 0x142 + 4 * 2), 0x8000000Cu);  // 3 back: the cell's first VOBU
    EXPECT_EQ(be32(n, dsi + 0x142 + 4 * 3), none);         // 4 back lies in the other cell
    for (int k = 0; k < 19; ++k) EXPECT_EQ(be32(n, dsi + 0xEE + 4 * std::size_t(k)), none);

    // A cell of one VOBU in the lead stream has no neighbours at all.
    auto lead = vob.substr(0, 2048);
    EXPECT_EQ(be32(lead, dsi + 0x13A), none);
    EXPECT_EQ(be32(lead, dsi + 0x13E), none);
    // Packet headers stay as the encoder wrote them.
    EXPECT_TRUE(vob.substr(3 * 2048, pci) == readFile(dir / "t.vob").substr(0, pci));
}

TEST(VOBSWriter, HighlightButtons) {
    TempDir dir;
    writePacks(dir / "m.vob", sixVOBUs());
    auto stream = MPEGPS::analyze(dir / "m.vob", 1, 3600);
    Highlight h;
    Highlight::Button b;
    b.rect = {100, 200, 300, 250};
    b.up = 1;
    b.down = 2;
    b.left = 3;
    b.right = 4;
    b.command = {0x20, 0x04, 0, 0, 0, 0, 0x01, 0x2C};
    h.buttons = {b, b};
    h.wide = true;

    struct Case {
        bool letterbox;
        bool wide;
        std::uint32_t mode;
    };
    // The hex digits of the mode are the number of button groups, then the display type of each
    // group: 1 for wide, 2 for letterbox, 0 for neither. 0x2120 is therefore two groups, wide then
    // letterbox.
    for (auto c : {Case{true, true, 0x2120}, Case{false, true, 0x1100}, Case{false, false, 0x1000}}) {
        SCOPED_TRACE(c.mode);
        h.wide = c.wide;
        // All cases share h, so the buttons of the case before must be cleared.
        h.letterbox.reset();
        if (c.letterbox) {
            auto lb = b;
            lb.rect.y0 = 7;
            h.letterbox = std::vector<Highlight::Button>{lb, lb};
        }
        VOBSWriter w(dir.path(), "VTS_01_", VOBSWriter::Holds::menus, false);
        auto plan = cell(0, 6, 1);
        plan.highlight = h;
        w.append(stream, {plan});
        w.close();
        auto vob = readFile(dir / "VTS_01_0.VOB");
        // Sector 4 holds the second VOBU's NAV pack. The first announces a new highlight with 1,
        // the second carries it on with 2.
        auto first = vob.substr(0, 2048), second = vob.substr(4 * 2048, 2048);
        EXPECT_EQ(be16(first, pci + 0x60), 1u);
        EXPECT_EQ(be16(second, pci + 0x60), 2u);
        EXPECT_EQ(be32(first, pci + 0x62), 9000u);
        EXPECT_EQ(be32(first, pci + 0x66), 9000u + 225000 + 3600);
        EXPECT_EQ(be32(first, pci + 0x6A), 9000u + 225000 + 3600);
        EXPECT_EQ(be16(first, pci + 0x6E), c.mode);
        EXPECT_EQ(std::uint8_t(first[pci + 0x71]), 2);
        EXPECT_EQ(std::uint8_t(first[pci + 0x72]), 2);
        for (int set = 0; set < 3; ++set) {
            EXPECT_EQ(be32(first, pci + 0x76 + 8 * std::size_t(set)), 0x1110FA50u);
            EXPECT_EQ(be32(first, pci + 0x7A + 8 * std::size_t(set)), 0x2220FA50u);
        }
        // Coordinates are packed across bytes. x0 = 100 is 0x064 and x1 = 300 is 0x12C, giving 6,
        // then 4 and 1, then 2C; the 4 at the top of the first byte is the colour number 1 in two
        // bits. y0 = 0x0C8 and y1 = 0x0FA give 0C 80 FA in the same way.
        const std::uint8_t expected[18] = {0x46, 0x41, 0x2C, 0x0C, 0x80, 0xFA, 1, 2, 3, 4,
                                           0x20, 0x04, 0, 0, 0, 0, 0x01, 0x2C};
        EXPECT_EQ(std::memcmp(first.data() + pci + 0x8E + 18, expected, 18), 0);
        // Each entry is 18 bytes, and the letterbox group begins at entry 18 however few buttons
        // the first group has. Its y0 of 7 shows as 0x00 0x70.
        std::size_t letterboxEntry = pci + 0x8E + 18 * 18;
        EXPECT_EQ(std::uint8_t(first[letterboxEntry + 3]), 0);
        EXPECT_EQ(std::uint8_t(first[letterboxEntry + 4]), c.letterbox ? 0x70 : 0x00);
    }
}

TEST(VOBSWriter, MenuFilesAndRefusals) {
    TempDir dir;
    writePacks(dir / "m.vob", sixVOBUs());
    auto stream = MPEGPS::analyze(dir / "m.vob", 1, 3600);
    VOBSWriter menus(dir.path(), "VTS_02_", VOBSWriter::Holds::menus, false);
    menus.append(stream, {cell(0, 6, 1)});
    // Menus gather in one file: two appends of 24 sectors make 48, and the index stays at 1
    // although the name ends in 0.
    menus.append(stream, {cell(0, 6, 1)});
    menus.close();
    EXPECT_EQ(fs::file_size(dir / "VTS_02_0.VOB"), 48u * 2048);
    EXPECT_EQ(menus.fileIndex(), 1);

    // This prefix gets no digit, only the extension.
    VOBSWriter manager(dir.path(), "VIDEO_TS", VOBSWriter::Holds::menus, false);
    manager.append(stream, {cell(0, 6, 1)});
    manager.close();
    EXPECT_EQ(fs::file_size(dir / "VIDEO_TS.VOB"), 24u * 2048);

    // A stream file cut after its analysis is no longer whole sectors.
    fs::resize_file(dir / "m.vob", 23 * 2048 + 100);
    VOBSWriter titles(dir.path(), "VTS_03_", VOBSWriter::Holds::titles, false);
    // A try block rather than EXPECT_THROW, because the message is checked too; it names the set's
    // prefix, not the stream file.
    try {
        titles.append(stream, {cell(0, 6, 1)});
        ADD_FAILURE() << "a partial sector was written";
    } catch (const VOBError& e) {
        EXPECT_STREQ(e.what(), "VTS_03_ is not a DVD program stream.");
    }
}

TEST(VOBSWriter, CellPlansMustCoverTheStream) {
    TempDir dir;
    writePacks(dir / "t.vob", sixVOBUs());
    auto stream = MPEGPS::analyze(dir / "t.vob", 1, 3600);
    VOBSWriter w(dir.path(), "VTS_01_", VOBSWriter::Holds::titles, false);
    // No cells, a cell past the sixth VOBU and an empty cell are each refused without moving the
    // sector count.
    EXPECT_THROW(w.append(stream, {}), std::invalid_argument);
    EXPECT_THROW(w.append(stream, {cell(0, 7, 1)}), std::invalid_argument);
    EXPECT_THROW(w.append(stream, {cell(3, 3, 1)}), std::invalid_argument);
    EXPECT_EQ(w.sector(), 0);
}

// The largest VTS file holds 524,287 sectors; the next sector opens the next file.
TEST(VOBSWriter, SplitsTitleFilesAtTheLimit) {
    TempDir dir;
    {
        // One block holds 1024 packs, which keeps the number of writes low for a file of about 1
        // GiB. The copy made by append needs as much room again.
        std::vector<std::uint8_t> block(2 << 20);
        auto nav = navPack(0), pad = paddingPack(0);
        for (std::size_t at = 0; at < block.size(); at += 2048) std::memcpy(block.data() + at, pad.data(), 2048);
        std::ofstream out(dir / "big.vob", std::ios::binary);
        out.write(reinterpret_cast<const char*>(nav.data()), 2048);
        // The NAV pack already took one sector, leaving 524,286: 511 full blocks and a last one of
        // 1022 packs.
        std::int64_t left = VOBSWriter::fileLimit - 1;
        while (left > 0) {
            auto packs = std::min<std::int64_t>(left, std::int64_t(block.size() / 2048));
            out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(packs * 2048));
            left -= packs;
        }
    }
    writePacks(dir / "one.vob", {navPack(0)});
    auto big = MPEGPS::analyze(dir / "big.vob", 1, 3600);
    auto one = MPEGPS::analyze(dir / "one.vob", 2, 3600);
    ASSERT_EQ(big.totalPacks, 524287);

    VOBSWriter w(dir.path(), "VTS_01_", VOBSWriter::Holds::titles, false);
    w.append(big, {cell(0, 1, 1)});
    // A file that is exactly full does not open the next; only a further sector does.
    EXPECT_EQ(fs::file_size(dir / "VTS_01_1.VOB"), 524287u * 2048);
    EXPECT_FALSE(fs::exists(dir / "VTS_01_2.VOB"));
    EXPECT_EQ(w.fileIndex(), 1);

    auto cells = w.append(one, {cell(0, 1, 1)});
    w.close();
    EXPECT_EQ(fs::file_size(dir / "VTS_01_2.VOB"), 2048u);
    EXPECT_EQ(cells[0].first, 524287);
    // The NAV pack in the second file still carries its address within the whole set.
    EXPECT_EQ(be32(readFile(dir / "VTS_01_2.VOB"), dsi + 0x04), 524287u);
}
