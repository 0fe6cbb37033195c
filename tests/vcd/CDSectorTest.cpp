// Whole sectors against vcdimager, which writes the same ECMA-130 sectors on its own: every
// form-1 and form-2 sector of its image rebuilt from the sector's subheader and user data must
// come out byte for byte the same.
#include "VCDFixtures.h"
#include "support/TestSupport.h"
#include "vcd/CDSector.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace tamber::test;

TEST(CDSector, rebuildsEverySectorOfAVcdimagerImage) {
    if (!haveTool("vcdimager") || !haveTool("ffmpeg")) GTEST_SKIP() << "vcdimager or ffmpeg missing";
    TempDir dir;
    ASSERT_TRUE(encodeVCDStream(dir / "clip.mpg", true, 1));
    auto made = run({"vcdimager", "-t", "vcd2", "-c", (dir / "v.cue").string(), "-b", (dir / "v.bin").string(),
                     (dir / "clip.mpg").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    std::string image = readFile(dir / "v.bin");
    ASSERT_EQ(image.size() % 2352, 0u);

    // The counts prove at the end that both branches ran often; an image without one of the forms
    // would otherwise pass unnoticed.
    int form1 = 0, form2 = 0;
    for (size_t lsn = 0; lsn < image.size() / 2352; ++lsn) {
        Bytes theirs(image.begin() + std::ptrdiff_t(lsn * 2352), image.begin() + std::ptrdiff_t((lsn + 1) * 2352));
        std::uint8_t file = theirs[16], channel = theirs[17], submode = theirs[18], coding = theirs[19];
        Bytes ours;
        // Bit 0x20 of the submode marks form 2. Its 2324 data bytes end at 2348 and leave 4 for
        // the EDC, while form 1's 2048 end at 2072 and leave 280 for EDC and parity.
        if (submode & 0x20) {
            Bytes data(theirs.begin() + 24, theirs.begin() + 24 + 2324);
            ours = CDSector::form2(int(lsn), &data, submode, coding, file, channel);
            ++form2;
        } else {
            Bytes data(theirs.begin() + 24, theirs.begin() + 24 + 2048);
            ours = CDSector::form1(int(lsn), data, submode, file, channel);
            ++form1;
        }
        // Comparing all 2352 bytes also covers what was not passed in: sync, address, the second
        // copy of the subheader, EDC and parity.
        ASSERT_EQ(ours, theirs) << "LSN " << lsn;
    }
    EXPECT_GT(form1, 150);
    EXPECT_GT(form2, 100);
}

TEST(CDSector, parityIgnoresTheAddressAndShortPayloadsArePadded) {
    Bytes data = hex("41 42 43");
    Bytes a = CDSector::form1(16, data, 0x89, 0, 0);
    Bytes b = CDSector::form1(4350, data, 0x89, 0, 0);
    // The parity starts at 2076, after the 4-byte EDC at 2072. LSN 16 and 4350 differ in the
    // address alone, bytes 12 to 14, so everything from the mode byte at 15 on must agree.
    EXPECT_EQ(Bytes(a.begin() + 2076, a.end()), Bytes(b.begin() + 2076, b.end()));
    EXPECT_NE(Bytes(a.begin() + 12, a.begin() + 15), Bytes(b.begin() + 12, b.begin() + 15));
    EXPECT_EQ(Bytes(a.begin() + 15, a.begin() + 2076), Bytes(b.begin() + 15, b.begin() + 2076));

    Bytes padded = data;
    padded.resize(2048, 0);
    EXPECT_EQ(CDSector::form1(16, padded, 0x89, 0, 0), a);
    Bytes longer = padded;
    longer.push_back(0x77);
    // Bytes past 2048 are dropped, so the extra 0x77 changes neither data nor checksums.
    EXPECT_EQ(CDSector::form1(16, longer, 0x89, 0, 0), a);

    Bytes empty2 = CDSector::form2(300, nullptr, 0x40, 0, 0, 0);
    EXPECT_NE(hexOf(empty2, 2348, 4), "00 00 00 00"); // the EDC covers the subheader
    Bytes zeros(2324, 0);
    EXPECT_EQ(CDSector::form2(300, &zeros, 0x40, 0, 0, 0), empty2);
    // An address is the LSN plus 150 frames: 4349 gives 00:59:74 and 4350 gives 01:00:00, the step
    // where seconds and frames both roll over.
    for (int lsn : {0, 16, 4349, 4350, 300000}) {
        auto msf = CDSector::msfBCD(lsn);
        Bytes s = CDSector::form2(lsn, nullptr, 0, 0, 0, 0);
        EXPECT_EQ(Bytes(msf.begin(), msf.end()), Bytes(s.begin() + 12, s.begin() + 15)) << lsn;
    }
}

} // namespace
} // namespace tamber
