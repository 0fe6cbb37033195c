// The numbers the Video CD formats are defined by, one table: navigation bytes, wait coding,
// information files, sector headers and codes, and the sector layout.
#include "VCDFixtures.h"
#include "vcd/CDSector.h"
#include "vcd/CDSectorDetail.h"
#include "vcd/VCDInfo.h"
#include "vcd/VCDLayout.h"
#include "vcd/VCDPSD.h"

#include <gtest/gtest.h>

#include <functional>

namespace tamber {
namespace {

using namespace tamber::test;
using VCDAuthor::PSD;

// The bytes are made by a function, so a case runs inside the test, under its own name, and not
// while the table is built. A length of 0 means the length is not checked.
struct NumberCase {
    std::string name;
    std::function<Bytes()> made;
    size_t offset;        // where the expected bytes start in what was made
    std::string expected; // hex
    size_t length = 0;    // the whole length made, when it matters
};

// Numbers become four bytes, high byte first, so they fit the same table: 136 is 00 00 00 88.
Bytes ofInt(long long v) {
    ByteWriter w;
    w.u32(v);
    return w.data;
}

// Of these values the PSD cases depend on the first item: 0 gives item number 03 E8 and 1 gives 03
// E9.
std::vector<VCDAuthor::Segment> segmentsAt(std::vector<int> firsts) {
    std::vector<VCDAuthor::Segment> out;
    for (int f : firsts) out.push_back({"", 100, f, 1, 0});
    return out;
}

Bytes workedPSD() { return PSD(workedExample()).data(segmentsAt({0, 1}), {}, {}); }

// A menu (one button to the video), one video, First Play stop.
Project stopFirst() {
    // Menu, video and play all become lists 2 to 4, as id 1 is not used when First Play is stop.
    Project p = vcdProject(TVStandard::pal);
    MediaItem v = video("Only", 10);
    p.media = {v};
    p.menus = {textMenu("Main", {PlayTarget::media(v.id)})};
    p.firstPlay = PlayTarget::stop();
    return p;
}

Bytes infoOf(const Project& p, std::vector<VCDAuthor::Track> tracks, std::vector<VCDAuthor::Segment> segments,
             int segStart) {
    // Length and highest list id come from the same project as the rest, so the INFO bytes
    // describe one consistent disc.
    PSD psd(p);
    return VCDAuthor::infoVCD(p, "LABEL", tracks, segments, psd.length(), psd.highestListID(), segStart);
}

std::vector<VCDAuthor::Track> palTracks(int n) {
    std::vector<VCDAuthor::Track> t(static_cast<size_t>(n));
    for (auto& track : t) track.pal = true;
    return t;
}

// Three bytes of data are enough, as form1 fills the remainder with zeros; the subheader case sees
// the first of them after 01 02 03.
Bytes sector1(int lsn) { return CDSector::form1(lsn, hex("01 02 03"), 0x89, 0, 0); }

std::vector<NumberCase> cases() {
    // Lists point to each other by offsets in units of 8 bytes, so each list is padded with zeros
    // to a multiple of 8. Menu A's 26 bytes become 32 and menu B takes 24, so the first video's
    // list is at byte 56, written 00 07. The three buttons lead to 07, 09 and 0B.
    const std::string m0 = "18 00 03 01 00 01 FF FF FF FF FF FF 00 07 FF FF FF 01 03 E8 00 07 00 09 00 0B 00 00 00 00 00 00";
    // The one button leads to 00 0D, byte 104, where the play-all list begins.
    const std::string m1 = "18 00 01 01 00 02 FF FF FF FF FF FF 00 0D FF FF FF 01 03 E9 00 0D 00 00";
    // The video ends with next, so 00 09 leads to the second video's list. The last two bytes are
    // its track, 2, because track 1 holds no video.
    const std::string t0 = "10 01 00 03 FF FF 00 09 00 00 00 00 00 00 00 02";
    const std::string t1 = "10 01 00 04 FF FF 00 0B 00 00 00 00 00 00 00 03";
    // This one ends with the last menu, so its next offset is 0, where menu A lies.
    const std::string t2 = "10 01 00 05 FF FF 00 00 00 00 00 00 00 00 00 04";
    // One list with three items, tracks 2 to 4; its 20 bytes are padded to 24.
    const std::string all = "10 03 00 06 FF FF 00 00 00 00 00 00 00 00 00 02 00 03 00 04 00 00 00 00";
    // The end list has no id, so the list table stops at the sixth list. It brings the total to 32
    // + 24 + 3 * 16 + 24 + 8 = 136.
    const std::string end = "1F 00 00 00 00 00 00 00";
    std::vector<NumberCase> c = {
        {"PSD worked example", workedPSD, 0, m0 + " " + m1 + " " + t0 + " " + t1 + " " + t2 + " " + all + " " + end, 136},
        {"PSD length", [] { return ofInt(PSD(workedExample()).length()); }, 0, "00 00 00 88"},
        {"LOT prefix", [] { return PSD(workedExample()).lot(); }, 0, "00 00 00 00 00 04 00 07 00 09 00 0B 00 0D FF FF FF FF",
         65536},
        {"LOT rest unused", [] { return PSD(workedExample()).lot(); }, 65532, "FF FF FF FF"},
    };
    // Up to 60 the code is the seconds, with 0.3 raised to 1 so that a short wait does not become
    // 0. Above that it grows by one for each full ten seconds: 69 stays at 60, 70 gives 61 and
    // 2000 gives 60 + 194 = 254, the ceiling. Zero and negative waits give 255.
    for (auto [seconds, code] : std::vector<std::pair<double, int>>{
             {0, 255}, {-3, 255}, {30, 30}, {0.3, 1}, {60, 60}, {61, 60}, {69, 60}, {70, 61}, {90, 63}, {2000, 254},
             {3000, 254}}) {
        // The lambda keeps its own copy of the seconds because it runs after the loop has ended.
        c.push_back({"wait " + std::to_string(seconds), [s = seconds] { return Bytes{std::uint8_t(VCDAuthor::waitCode(s))}; },
                     0, hexOf(Bytes{std::uint8_t(code)})});
    }
    // Disc addresses here are BCD minutes, seconds and frames with 150 sectors added: LSN 480
    // becomes 630, or 00 08 30, and LSN 4350 is the first to reach a full minute. PAL flags fill
    // each byte from its lowest bit, so ten videos give FF 03. A still's second item has 0x20
    // added to its content byte, 0E then 2E. Entries take 4 bytes from byte 12, so the 500th
    // starts at 12 + 499 * 4 = 2008 and the 501st is left out.
    c.insert(c.end(), {
        {"INFO header", [] { return infoOf(vcdProject(TVStandard::pal), {}, {}, 225); }, 0,
         "56 49 44 45 4F 5F 43 44 02 00 4C 41 42 45 4C 20 20 20 20 20 20 20 20 20 20 20 00 01 00 01", 2048},
        {"PAL flags of 10 videos", [] { return infoOf(vcdProject(TVStandard::pal), palTracks(10), {}, 225); }, 30,
         "FF 03 00 00 00 00 00 00 00 00 00 00 00"},
        {"NTSC flags", [] { return infoOf(vcdProject(TVStandard::ntsc), std::vector<VCDAuthor::Track>(10), {}, 225); }, 30,
         "00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"no menus: no segment address", [] { return infoOf(vcdProject(TVStandard::pal), {}, {}, 225); }, 48, "00 00 00 08"},
        {"segments at 225",
         [] { return infoOf(vcdProject(TVStandard::ntsc), {}, {{"", 151, 0, 2, 225}, {"", 10, 2, 1, 525}}, 225); }, 48,
         "00 05 00 08"},
        {"NTSC content of a 151-pack still and the next",
         [] { return infoOf(vcdProject(TVStandard::ntsc), {}, {{"", 151, 0, 2, 225}, {"", 10, 2, 1, 525}}, 225); }, 54,
         "00 03 0E 2E 0E 00"},
        {"PAL content", [] { return infoOf(vcdProject(TVStandard::pal), {}, {{"", 151, 0, 2, 225}}, 225); }, 56,
         "1E 3E 00"},
        {"ENTRIES entry",
         [] { return VCDAuthor::entriesVCD({{2, 480}}); }, 0,
         "45 4E 54 52 59 56 43 44 02 00 00 01 02 00 08 30 00", 2048},
        {"500 entries end at 2011",
         [] { return VCDAuthor::entriesVCD(std::vector<VCDAuthor::EntryPoint>(501, {2, 480})); }, 2008,
         "02 00 08 30 00"},
        {"header LSN 0", [] { return sector1(0); }, 0, "00 FF FF FF FF FF FF FF FF FF FF 00 00 02 00 02", 2352},
        {"header LSN 16", [] { return sector1(16); }, 12, "00 02 16 02"},
        {"header LSN 4349", [] { return sector1(4349); }, 12, "00 59 74 02"},
        {"header LSN 4350", [] { return sector1(4350); }, 12, "01 00 00 02"},
        {"msfBCD LSN 4350", [] { auto m = CDSector::msfBCD(4350); return Bytes(m.begin(), m.end()); }, 0, "01 00 00"},
        {"EDC of abc", [] { return ofInt(CDSector::edc(reinterpret_cast<const std::uint8_t*>("abc"), 3)); }, 0,
         "91 16 14 F3"},
        {"form-1 subheader", [] { return sector1(0); }, 16, "00 00 89 00 00 00 89 00 01 02 03 00"},
        {"form-2 submode 0x40", [] { return CDSector::form2(0, nullptr, 0x40, 0, 0, 0); }, 16, "00 00 60 00 00 00 60 00",
         2352},
        {"segStart, PSD of 41 sectors", [] { return ofInt(VCDAuthor::segStart(VCDAuthor::psdSectors(41 * 2048))); }, 0,
         "00 00 00 E1"},
        {"segStart, PSD of 42 sectors", [] { return ofInt(VCDAuthor::segStart(VCDAuthor::psdSectors(41 * 2048 + 1))); }, 0,
         "00 00 00 E2"},
        {"segStart, empty PSD", [] { return ofInt(VCDAuthor::segStart(VCDAuthor::psdSectors(0))); }, 0, "00 00 00 E1"},
        {"151-pack still takes two items", [] { return ofInt(VCDAuthor::itemCount(151)); }, 0, "00 00 00 02"},
        {"150-pack still takes one", [] { return ofInt(VCDAuthor::itemCount(150)); }, 0, "00 00 00 01"},
        {"track after 1000 packs at 375",
         [] { VCDAuthor::Track t; t.start = 375; t.packs = 1000; return ofInt(t.next()); }, 0, "00 00 06 40"},
        {"track area without menus", [] { return ofInt(VCDAuthor::trackArea(225)); }, 0, "00 00 01 2C"},
        {"First Play stop: PSD starts with the end list", [] { return PSD(stopFirst()).data(segmentsAt({0}), {}, {}); }, 0,
         "1F 00 00 00 00 00 00 00 18"},
        {"First Play stop: LOT has no list 1", [] { return PSD(stopFirst()).lot(); }, 0, "00 00 FF FF 00 01 00 04 00 06"},
        {"First Play stop: INFO declares list 4 as the highest",
         [] {
             // The bytes from 52 on are the highest list id (4, though only three lists exist),
             // the number of segment items (1) and the PAL content byte of that item.
             Project p = stopFirst();
             return infoOf(p, palTracks(1), {{"", 1, 0, 1, 225}}, 225);
         },
         52, "00 04 00 01 1E"},
    });
    return c;
}

TEST(VCDNumbers, holdTheirValues) {
    for (const NumberCase& c : cases()) {
        SCOPED_TRACE(c.name);
        Bytes made = c.made();
        Bytes expected = hex(c.expected);
        // hexOf cuts a range that runs past the end, so the size is checked first. A failure here
        // ends the test, and the cases after it do not run.
        ASSERT_GE(made.size(), c.offset + expected.size());
        // Both sides go through hexOf, so the spacing and letter case of the table do not matter,
        // and a mismatch prints as readable hex.
        EXPECT_EQ(hexOf(made, c.offset, expected.size()), hexOf(expected));
        if (c.length) {
            EXPECT_EQ(made.size(), c.length);
        }
    }
}

} // namespace
} // namespace tamber
