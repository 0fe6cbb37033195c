// The Video CD file system: isoinfo reads our sectors as an ISO 9660 volume with the CD-XA marks,
// and the record sizes and fields come out as the format lays them down.
#include "VCDFixtures.h"
#include "support/TestSupport.h"
#include "vcd/CDSector.h"
#include "vcd/ISO9660.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace tamber {
namespace {

using namespace tamber::test;

// 2026-03-04 05:06:07 UTC.
std::chrono::system_clock::time_point fixedTime() {
    // A fixed clock makes the dates in the descriptor and the records predictable, so they can be
    // compared byte for byte.
    return std::chrono::system_clock::time_point(std::chrono::seconds(1772600767));
}

// One menu still of one item, two videos of 1000 and 2000 packs, a PSD of one sector.
ISO9660 workedVolume() {
    ISO9660 iso;
    // The total must agree with the last file: AVSEQ02 starts at 1750 and takes 2000 + 75 sectors,
    // which ends at 3825.
    iso.totalSectors = 3825;
    iso.label = "HOLIDAY_2026";
    iso.clock = fixedTime;
    // Directories without files still get a sector of their own, which the list of LSNs checks
    // later.
    iso.dirs["CDI"] = {};
    iso.dirs["EXT"] = {};
    // The second video is put first on purpose, since the directory has to come out sorted by
    // name. Sizes count 2048 bytes per sector although the packs are 2324 long, and 75 more
    // sectors are added to each video. The last field marks the files stored as form 2 and changes
    // their XA attributes.
    iso.dirs["MPEGAV"] = {{"AVSEQ02.DAT", 1750, 2000LL * 2048 + 75 * 2048, true},
                          {"AVSEQ01.DAT", 525, 1075LL * 2048, true}};
    iso.dirs["SEGMENT"] = {{"ITEM0001.DAT", 225, 307200, true}};
    iso.dirs["VCD"] = {{"ENTRIES.VCD", 151, 2048, false},
                       {"INFO.VCD", 150, 2048, false},
                       {"LOT.VCD", 152, 65536, false},
                       {"PSD.VCD", 184, 136, false}};
    return iso;
}

// The user data of LSN 0 to 27, each sector built as the bin image holds it.
std::filesystem::path writeISO(const ISO9660& iso, const std::filesystem::path& at) {
    auto structures = iso.structures();
    std::ofstream out(at, std::ios::binary);
    for (int lsn = 0; lsn <= 27; ++lsn) {
        auto found = structures.find(lsn);
        // LSNs without a structure, here 0 to 15, 20 and 21, are passed as empty data and come
        // back as zeros, so every later sector keeps its place. Going through form1 also pads
        // short structures to 2048 bytes.
        Bytes sector = CDSector::form1(lsn, found == structures.end() ? Bytes{} : found->second, 0x89, 0, 0);
        // The first 24 bytes are sync, header and subheader, which isoinfo does not expect in a
        // plain image of 2048-byte sectors.
        out.write(reinterpret_cast<const char*>(sector.data() + 24), 2048);
    }
    return at;
}

TEST(ISO9660, isoinfoReadsTheVolume) {
    if (!haveTool("isoinfo")) GTEST_SKIP() << "isoinfo missing";
    TempDir dir;
    auto image = writeISO(workedVolume(), dir / "fs.iso");

    auto d = run({"isoinfo", "-d", "-i", image.string()});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.out.find("System id: CD-RTOS CD-BRIDGE"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("Volume id: HOLIDAY_2026"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("Volume size is: 3825"), std::string::npos) << d.out;

    auto l = run({"isoinfo", "-l", "-i", image.string()});
    ASSERT_EQ(l.status, 0) << l.err;
    struct Listed {
        std::string dir, name;
        long long size;
    };
    // The sizes follow from the volume: 1075 * 2048 = 2201600 and 2075 * 2048 = 4249600. PSD.VCD
    // keeps its 136 bytes and is not rounded up to a sector.
    for (const Listed& f : std::vector<Listed>{{"/VCD/", "INFO.VCD;1", 2048},
                                               {"/VCD/", "ENTRIES.VCD;1", 2048},
                                               {"/VCD/", "LOT.VCD;1", 65536},
                                               {"/VCD/", "PSD.VCD;1", 136},
                                               {"/MPEGAV/", "AVSEQ01.DAT;1", 2201600},
                                               {"/MPEGAV/", "AVSEQ02.DAT;1", 4249600},
                                               {"/SEGMENT/", "ITEM0001.DAT;1", 307200}}) {
        size_t section = l.out.find("Directory listing of " + f.dir + "\n");
        ASSERT_NE(section, std::string::npos) << f.dir << "\n" << l.out;
        size_t next = l.out.find("Directory listing of", section + 1);
        // The search is limited to one directory's part of the listing, so a file filed under the
        // wrong directory does not pass.
        std::string listing = l.out.substr(section, next == std::string::npos ? std::string::npos : next - section);
        std::regex line(std::to_string(f.size) + " [^\\n]*\\[ *[0-9]+ [0-9]+\\] +" + std::regex_replace(f.name, std::regex("\\."), "\\.") + " *\\n");
        EXPECT_TRUE(std::regex_search(listing, line)) << f.name << "\n" << listing;
    }
}

TEST(ISO9660, recordsAndDescriptorFields) {
    ISO9660 iso = workedVolume();
    auto s = iso.structures();
    std::vector<int> lsns;
    for (const auto& [lsn, bytes] : s) lsns.push_back(lsn);
    EXPECT_EQ(lsns, (std::vector<int>{16, 17, 18, 19, 22, 23, 24, 25, 26, 27}));
    EXPECT_EQ(iso.dirLSN("CDI"), 23);
    EXPECT_EQ(iso.dirLSN("VCD"), 27);
    // An unknown name falls back to 23, the first directory after the root at 22.
    EXPECT_EQ(iso.dirLSN("NONE"), 23);

    // An entry is 8 bytes plus the name, padded to an even length: root 10, CDI, EXT and VCD 12
    // each, MPEGAV 14, SEGMENT 16, together 76. The tables at 18 and 19 hold the same entries in
    // little-endian and big-endian order.
    EXPECT_EQ(s[18].size(), 76u);
    EXPECT_EQ(s[19].size(), 76u);
    EXPECT_EQ(hexOf(s[18], 0, 10), "01 00 16 00 00 00 01 00 00 00");
    EXPECT_EQ(hexOf(s[19], 10, 12), "03 00 00 00 00 17 00 01 43 44 49 00"); // "CDI", padded
    // A record is 33 bytes plus the name, padded to even, plus 14 for the XA field. That is 48
    // each for "." and "..", 50 for CDI, EXT and VCD, and 54 for MPEGAV and SEGMENT: 96 + 150 +
    // 108 = 354.
    EXPECT_EQ(s[22].size(), 354u);
    EXPECT_EQ(s[22][0], 48);      // "." carries the XA field
    EXPECT_EQ(s[22][96], 50);     // "CDI"
    EXPECT_EQ(s[22][96 + 100], 54); // "MPEGAV"

    const Bytes& vcd = s[27];
    // The name ENTRIES.VCD;1 has 13 characters, so its record is 33 + 13 + 14 = 60 with no
    // padding. INFO.VCD;1 has 10, needs one padding byte and comes to 58, with its XA field at 44.
    size_t at = 96 + 60; // ".", "..", ENTRIES.VCD;1
    EXPECT_EQ(vcd[at], 58);
    EXPECT_EQ(hexOf(vcd, at + 33, 10), hexOf(Bytes{'I', 'N', 'F', 'O', '.', 'V', 'C', 'D', ';', '1'}));
    EXPECT_EQ(hexOf(vcd, at + 44, 10), "00 00 00 00 0D 55 58 41 00 00");
    const Bytes& mpeg = s[25];
    EXPECT_EQ(mpeg[96], 60);
    EXPECT_EQ(hexOf(mpeg, 96 + 33, 13), hexOf(Bytes{'A', 'V', 'S', 'E', 'Q', '0', '1', '.', 'D', 'A', 'T', ';', '1'}));
    // Compared with INFO.VCD the attribute byte is 15 instead of 0D and the file number is 1
    // instead of 0, both from the form-2 flag.
    EXPECT_EQ(hexOf(mpeg, 96 + 46, 10), "00 00 00 00 15 55 58 41 01 00");
    // The year is counted from 1900: 0x7E is 126, so 2026.
    EXPECT_EQ(hexOf(mpeg, 96 + 18, 7), "7E 03 04 05 06 07 00"); // recording date from the clock

    const Bytes& pvd = s[16];
    ASSERT_EQ(pvd.size(), 2048u);
    EXPECT_EQ(pvd[156], 34); // the descriptor's root record has no XA field
    // The path table's size, 76 or 0x4C, stands here in both byte orders and must match the tables
    // themselves.
    EXPECT_EQ(hexOf(pvd, 132, 8), "4C 00 00 00 00 00 00 4C");
    EXPECT_EQ(std::string(pvd.begin() + 40, pvd.begin() + 72), "HOLIDAY_2026                    ");
    EXPECT_EQ(std::string(pvd.begin() + 574, pvd.begin() + 702), "TAMBER" + std::string(122, ' '));
    // These are 16 digits down to hundredths of a second. Each date field is 17 bytes long, so the
    // next one starts at 830.
    EXPECT_EQ(std::string(pvd.begin() + 813, pvd.begin() + 829), "2026030405060700");
    EXPECT_EQ(std::string(pvd.begin() + 830, pvd.begin() + 846), "2026030405060700");
    EXPECT_EQ(std::string(pvd.begin() + 1024, pvd.begin() + 1032), "CD-XA001");
    EXPECT_EQ(Bytes(pvd.begin() + 883, pvd.begin() + 1024), Bytes(141, 0));
    EXPECT_EQ(hexOf(s[17], 0, 7), "FF 43 44 30 30 31 01");
}

} // namespace
} // namespace tamber
