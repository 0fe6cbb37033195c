/*
 * Checks the ISO 9660 half of a bridge image in memory, with no image written. The tests hand
 * labels, times and small UDFNode trees to ISO9660Bridge and compare the identifiers and raw
 * sector bytes that come back. A directory's size is worked out first and stored in its node, and
 * only then is its extent built.
 */
#include "udf/ISO9660Bridge.h"
#include "udf/UDFDescriptors.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(ISO9660Bridge, VolumeIdentifiers) {
    struct Case {
        const char* label;
        const char* expected;
    };
    Case cases[] = {
        {"My Disc 2!", "MY_DISC_2_"},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"},
        {"Stra\xC3\x9F" "e", "STRASSE"},
        {"Caf\xC3\xA9", "CAF_"},
        {"Cafe\xCC\x81 1", "CAF__1"},  // e and its combining accent are one character
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!", "__"},  // a flag is one character
    };
    for (const Case& c : cases) EXPECT_EQ(ISO9660Bridge(c.label, ImageTime{}).isoLabel(), c.expected) << c.label;

    Bytes pvd = ISO9660Bridge("My Disc 2!", ImageTime{}).isoPVD(UDFNode{}, 257, 258, 42, 1000);
    // The volume identifier fills bytes 40 to 71 and is padded with spaces: 10 characters and 22
    // spaces make 32.
    EXPECT_EQ(std::string(pvd.begin() + 40, pvd.begin() + 72), "MY_DISC_2_" + std::string(22, ' '));
}

TEST(ISO9660Bridge, FileAndDirectoryIdentifiers) {
    UDFNode root;
    root.isDir = true;
    auto add = [&](std::string name, bool isDir) {
        root.children.push_back(std::make_unique<UDFNode>());
        root.children.back()->name = std::move(name);
        root.children.back()->isDir = isDir;
        root.children.back()->parent = &root;
        return root.children.back().get();
    };
    EXPECT_EQ(ISO9660Bridge::identifier(*add("video_ts.ifo", false)), "VIDEO_TS.IFO;1");
    EXPECT_EQ(ISO9660Bridge::identifier(*add("audio_ts", true)), "AUDIO_TS");
    EXPECT_EQ(ISO9660Bridge::identifier(*add("\xC3\xA9t\xC3\xA9", true)), "\xC3\x89T\xC3\x89");
    EXPECT_EQ(ISO9660Bridge::identifier(root), "");
}

TEST(ISO9660Bridge, DirectoryRecordsNeverCrossASector) {
    UDFNode dir;
    dir.isDir = true;
    for (int i = 0; i < 60; ++i) {
        dir.children.push_back(std::make_unique<UDFNode>());
        dir.children.back()->name = "FILE" + std::to_string(1000 + i) + ".DAT";  // 14 bytes with ";1": 48-byte records
        dir.children.back()->parent = &dir;
    }
    // 68 + 41 records fill 2036 bytes of the first sector; the 42nd moves to the second.
    dir.isoDirBytes = ISO9660Bridge::directoryBytes(dir);
    // The 19 records left over take 912 bytes of the second sector, and the size is rounded up to
    // whole sectors.
    EXPECT_EQ(dir.isoDirBytes, 4096);
    Bytes extent = ISO9660Bridge("L", ImageTime{}).isoDirectory(dir, 300);
    ASSERT_EQ(extent.size(), 4096u);
    // A record begins with its own length, so a zero here ends the first sector's records, and the
    // 48 at 2048 opens the 42nd.
    EXPECT_EQ(extent[2036], 0);
    EXPECT_EQ(extent[2048], 48);
}

TEST(ISO9660Bridge, DatesAreUTCWhileUDFDatesAreLocal) {
    ImageTime now{1'700'000'000, -300};  // 22:13:20 UTC, 17:13:20 five hours west
    auto date = ISO9660Bridge("L", now).isoDate();
    // Years count from 1900, so 2023 is 123. Byte 6 is the offset from UTC, which stays zero
    // although the time given carries -300.
    EXPECT_EQ(date[0], 123);
    EXPECT_EQ(date[3], 22);
    EXPECT_EQ(date[6], 0);
    Bytes pvd = ISO9660Bridge("L", now).isoPVD(UDFNode{}, 257, 258, 10, 1000);
    EXPECT_EQ(std::string(pvd.begin() + 813, pvd.begin() + 829), "2023111422132000");
    // Sixteen zero digits are how ISO 9660 writes a date that is not set, here the expiry.
    EXPECT_EQ(std::string(pvd.begin() + 847, pvd.begin() + 863), "0000000000000000");
}
