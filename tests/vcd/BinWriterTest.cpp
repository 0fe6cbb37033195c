// The Video CD's bin writer on packs made here: which sector carries which CD-XA marks, the
// empty sectors around packs, the 2000-sector rhythm of progress and cancelling, and encoded
// files that change between measuring and writing.
#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "support/TestSupport.h"
#include "vcd/CDSector.h"
#include "vcd/VCDAuthorDetail.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::VCDAuthor;
namespace fs = std::filesystem;

namespace {

// A 2324-byte pack whose first packet has the stream id (0: no packet start at all).
std::string pack(std::uint8_t id, char fill) {
    // Both replaced strings contain zero bytes, so each is built with an explicit length; a plain
    // literal would end at its first zero. The fill stays in bytes 4 to 11, so the clock reference
    // in the header is not meaningful.
    std::string p(packBytes, fill);
    p.replace(0, 4, std::string("\0\0\1\xBA", 4));
    // The packet length 0x0900 is 2304, so the packet ends at 12 + 6 + 2304 = 2322, inside the
    // 2324-byte pack. With id 0 the fill stays at byte 12 and there is no start code to find.
    if (id) p.replace(12, 6, std::string("\0\0\1", 3) + char(id) + std::string("\x09\x00", 2));
    return p;
}

std::string packs(const std::vector<std::uint8_t>& ids) {
    std::string out;
    // Neighbouring packs get different letters, so a comparison of bytes also shows packs that
    // were swapped or written twice.
    for (size_t i = 0; i < ids.size(); ++i) out += pack(ids[i], char('a' + i % 26));
    return out;
}

struct Disc {
    test::TempDir dir;
    std::vector<std::pair<std::string, double>> progress;
    // The initialisers read dir, so dir has to be declared before ctx. The progress callback keeps
    // this, so a Disc must stay where it was made and not be copied or moved.
    BuildContext ctx{Project(), dir / "Work", dir.path(), [](const std::string&) {},
                     [this](const std::string& stage, double f) { progress.emplace_back(stage, f); }};

    // One menu still and one video from the pack files, laid out as the author lays them out.
    BinImage image(const std::vector<std::string>& stillFiles, const std::vector<std::string>& videoFiles,
                   long long psdLength = 100) {
        std::vector<Segment> segments;
        for (size_t i = 0; i < stillFiles.size(); ++i) {
            const fs::path f = dir / ("item" + std::to_string(i + 1) + ".mpg");
            test::writeFile(f, stillFiles[i]);
            // The pack count is taken from the string, not from the file on disk. A test can
            // therefore rewrite the file later while the layout keeps the measured count.
            segments.push_back({f, int(stillFiles[i].size() / packBytes)});
        }
        std::vector<Track> tracks;
        for (size_t i = 0; i < videoFiles.size(); ++i) {
            Track t;
            t.mpeg = dir / ("avseq" + std::to_string(i + 1) + ".mpg");
            test::writeFile(t.mpeg, videoFiles[i]);
            t.packs = int(videoFiles[i].size() / packBytes);
            tracks.push_back(t);
        }
        const Layout l = layOut(psdLength, segments, tracks, {});
        BinImage b;
        b.file = dir / "disc.bin";
        b.iso = fileSystem(l, "TEST", psdLength);
        b.info = Bytes(2048, 1);
        b.entries = Bytes(2048, 2);
        // 65,536 bytes are 32 sectors, LSN 152 to 183, which puts the PSD at 184. The info,
        // entries, lot and PSD blocks hold different byte values, so they can be told apart.
        b.lot = Bytes(65'536, 3);
        b.psd = Bytes(size_t(psdLength), 4);
        b.layout = l;
        return b;
    }
};

struct Marks {
    int file, channel, submode, coding;
    friend bool operator==(const Marks&, const Marks&) = default;
};

// Submode and coding are printed in hex, like the expected values in the tests. std::dec at the
// end keeps the stream from printing later numbers, such as an LSN, in hex.
std::ostream& operator<<(std::ostream& out, const Marks& m) {
    return out << "file " << m.file << " channel " << m.channel << " submode " << std::hex << m.submode << " coding "
               << m.coding << std::dec;
}

// Bytes 16 to 19 follow 12 sync bytes and the 4-byte header. The cast to unsigned char keeps a
// submode such as 0xE3 from turning negative. Nothing checks lsn against the size of bin, so the
// caller must pass a sector that exists.
Marks marks(const std::string& bin, int lsn) {
    const auto* s = reinterpret_cast<const unsigned char*>(bin.data()) + size_t(lsn) * CDSector::sectorBytes;
    return {s[16], s[17], s[18], s[19]};
}

} // namespace

TEST(BinWriter, EverySectorCarriesItsMarks) {
    Disc d;
    const std::string still = packs({0xE0});
    const std::string video = packs({0xC0, 0xE0, 0xBE});
    const BinImage image = d.image({still}, {video});
    writeBin(image, d.ctx);
    const std::string bin = test::readFile(image.file);
    ASSERT_EQ(bin.size(), size_t(image.layout.total) * CDSector::sectorBytes);
    // The still's 150-sector item starts at LSN 225 and ends at 374, then come 180 empty sectors,
    // the three packs at 555 to 557 and 45 empty sectors. That makes 603, so the last LSN is 602.
    ASSERT_EQ(image.layout.total, 375 + 180 + 3 + 45);

    // The cases sit on both sides of each change. The last sector of a run adds 0x81 to its
    // submode: the single still pack has 0x62 + 0x81 = 0xE3, and the last video pack, with stream
    // id 0xBE, has 0x60 + 0x81 = 0xE1. The empty sector 602, which ends the disc, is marked 0xE1
    // too, unlike 601.
    const struct {
        int lsn;
        Marks marks;
    } cases[] = {
        {0, {0, 0, 0x00, 0}},      {16, {0, 0, 0x09, 0}},     {17, {0, 0, 0x89, 0}},     {150, {0, 0, 0x89, 0}},
        {151, {0, 0, 0x89, 0}},    {152, {0, 0, 0x08, 0}},    {183, {0, 0, 0x89, 0}},    {184, {0, 0, 0x89, 0}},
        {185, {0, 0, 0x00, 0}},    {224, {0, 0, 0x00, 0}},    {225, {1, 1, 0xE3, 0x0F}}, {226, {0, 0, 0x60, 0}},
        {374, {0, 0, 0x60, 0}},    {375, {0, 0, 0x60, 0}},    {554, {0, 0, 0x60, 0}},    {555, {1, 1, 0x64, 0x7F}},
        {556, {1, 1, 0x62, 0x0F}}, {557, {1, 1, 0xE1, 0x00}}, {558, {0, 0, 0x60, 0}},    {601, {0, 0, 0x60, 0}},
        {602, {0, 0, 0xE1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(marks(bin, c.lsn), c.marks) << "LSN " << c.lsn;
    // The packs' bytes are the sectors' user data, unchanged.
    EXPECT_EQ(bin.substr(555 * size_t(CDSector::sectorBytes) + 24, packBytes), video.substr(0, packBytes));
    // User data starts at byte 24, after sync, header and the 8-byte subheader. The third pack is
    // compared as well, so a wrong offset into the encoded file would show.
    EXPECT_EQ(bin.substr(557 * size_t(CDSector::sectorBytes) + 24, packBytes), video.substr(2 * packBytes, packBytes));
    // 603 sectors never reach the first report at 2000.
    EXPECT_TRUE(d.progress.empty());
}

// A PSD of exactly 2048 bytes must not open a second sector. One byte more moves the end marks
// from LSN 184 to 185 and leaves 184 with plain 0x08.
TEST(BinWriter, PSDSectors) {
    const struct {
        long long length;
        std::vector<std::pair<int, int>> submodes;  // LSN, submode
        size_t lastBytes;
    } cases[] = {
        {2048, {{184, 0x89}}, 2048},
        {2049, {{184, 0x08}, {185, 0x89}}, 1},
    };
    for (const auto& c : cases) {
        Disc d;
        const auto table = systemArea(d.image({}, {}, c.length));
        for (const auto& [lsn, submode] : c.submodes) {
            ASSERT_TRUE(table.count(lsn)) << lsn;
            EXPECT_EQ(table.at(lsn).second, submode) << c.length << " LSN " << lsn;
        }
        // The table holds the data before padding, so the spilled sector has a size of 1 and not
        // 2048.
        EXPECT_EQ(table.at(c.submodes.back().first).first.size(), c.lastBytes);
    }
}

// 150 packs fill the item from LSN 225 to 374, so the end marks land on 374 itself, where a
// shorter still has an empty sector. LSN 375 must already be an empty sector of the gap.
TEST(BinWriter, AStillThatFillsItsItems) {
    Disc d;
    const BinImage image = d.image({packs(std::vector<std::uint8_t>(150, 0xE0))}, {packs({0xE0})});
    writeBin(image, d.ctx);
    const std::string bin = test::readFile(image.file);
    EXPECT_EQ(marks(bin, 374), (Marks{1, 1, 0xE3, 0x0F}));
    EXPECT_EQ(marks(bin, 375), (Marks{0, 0, 0x60, 0}));
}

// Progress and the cancel test come every 2000 sectors, counted over the whole disc.
TEST(BinWriter, TheTwoThousandSectorRhythm) {
    // With no still the disc has 525 sectors besides the video's packs. 1474 packs make 1999
    // sectors and no report, 1475 make exactly 2000 and one report of 1.0, and 2000 make 2525 with
    // a single report at 2000 / 2525. There is no extra report at the end.
    const struct {
        int videoPacks;
        std::vector<double> fractions;
    } cases[] = {
        {1474, {}},
        {1475, {1.0}},
        {2000, {2000.0 / 2525}},
    };
    for (const auto& c : cases) {
        Disc d;
        const BinImage image = d.image({}, {packs(std::vector<std::uint8_t>(size_t(c.videoPacks), 0xE0))});
        writeBin(image, d.ctx);
        std::vector<double> fractions;
        for (const auto& [stage, f] : d.progress) {
            EXPECT_EQ(stage, "Writing the Video CD");
            fractions.push_back(f);
        }
        EXPECT_EQ(fractions, c.fractions) << c.videoPacks;
    }
}

TEST(BinWriter, CancelledAtTheNextTest) {
    Disc d;
    // 2000 packs give 2525 sectors, enough to reach the test at sector 2000.
    const BinImage image = d.image({}, {packs(std::vector<std::uint8_t>(2000, 0xE0))});
    d.ctx.cancel();
    try {
        writeBin(image, d.ctx);
        ADD_FAILURE();
    } catch (const BuildError& e) {
        EXPECT_TRUE(e.isCancelled());
    }
    // The cancel test has to come before the report for the same sector, or one entry would be
    // here.
    EXPECT_TRUE(d.progress.empty());
}

TEST(BinWriter, AFileThatChangedAfterMeasuring) {
    Disc d;
    BinImage image = d.image({}, {packs({0xE0, 0xE0, 0xE0})});
    // Shrunk by a byte: its last pack is short.
    test::writeFile(image.layout.tracks[0].mpeg, packs({0xE0, 0xE0, 0xE0}).substr(1));
    try {
        writeBin(image, d.ctx);
        ADD_FAILURE();
    } catch (const BuildError& e) {
        EXPECT_EQ(std::string(e.what()), "avseq1.mpg changed while the Video CD was being written. Build again.");
    }
    // Grown: only the measured packs are written.
    test::writeFile(image.layout.tracks[0].mpeg, packs({0xE0, 0xE0, 0xE0, 0xC0}));
    // The layout still says three packs, so the fourth must be left out. The size also shows that
    // the broken attempt before left nothing extra in disc.bin.
    writeBin(image, d.ctx);
    EXPECT_EQ(fs::file_size(image.file), size_t(image.layout.total) * CDSector::sectorBytes);
    // Gone: the error names it.
    fs::remove(image.layout.tracks[0].mpeg);
    EXPECT_THROW(writeBin(image, d.ctx), BuildError);
}
