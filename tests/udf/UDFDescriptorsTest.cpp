/*
 * Builds UDF volume descriptors in memory for both versions and checks their bytes at the offsets
 * the standard fixes. Tags are verified with means independent of the writer: a checksum helper
 * shared with other tests and a CRC computed here. Strings and timestamps are written through a
 * ByteWriter and then compared byte by byte.
 */
#include "ImageBytes.h"
#include "udf/UDFDescriptors.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::test;

namespace {

// The CRC bit by bit, without the table the writer uses.
std::uint16_t slowCRC(const Bytes& d, size_t from) {
    // Polynomial 0x1021, starting from zero and taking the highest bit first. The caller passes 16
    // as the start, because the CRC covers what follows the tag.
    std::uint16_t crc = 0;
    for (size_t i = from; i < d.size(); ++i) {
        crc ^= std::uint16_t(d[i] << 8);
        for (int bit = 0; bit < 8; ++bit) crc = std::uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::string dstringOf(std::string_view label, size_t width) {
    ByteWriter w;
    UDFDescriptors::dstring(w, label, width);
    return std::string(w.data.begin(), w.data.end());
}

} // namespace

TEST(UDFDescriptors, EveryTagChecksAndEveryCRCHolds) {
    for (UDFVersion version : {UDFVersion::v102, UDFVersion::v250}) {
        UDFDescriptors d(version, "Label", ImageTime{1'700'000'000, 60});
        // The first argument is the sector each descriptor records as its own location.
        std::pair<const char*, Bytes> descriptors[] = {
            {"primary", d.primaryVD(32, 0)},          {"implementation use", d.implUseVD(33, 1)},
            {"partition", d.partitionDesc(34, 2, 262, 1000)}, {"logical volume", d.logicalVD(35, 3)},
            {"unallocated space", d.unallocatedSpace(36, 4)}, {"terminating", d.terminator(37)},
            {"integrity", d.lvid(64, 3, 2, 21, 1000, 32)},     {"anchor", d.anchor(256)},
        };
        for (const auto& [name, bytes] : descriptors) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(tagChecksumHolds(bytes));
            EXPECT_EQ(le16At(bytes, 8), slowCRC(bytes, 16));
            EXPECT_EQ(le16At(bytes, 10), std::int64_t(bytes.size()) - 16);
            // The descriptor version in the tag follows the UDF version: 2 for 1.02 and 3 for
            // 2.50.
            EXPECT_EQ(le16At(bytes, 2), version == UDFVersion::v102 ? 2 : 3);
        }
    }
}

TEST(UDFDescriptors, Sizes) {
    UDFDescriptors v102(UDFVersion::v102, "L", ImageTime{}), v250(UDFVersion::v250, "L", ImageTime{});
    EXPECT_EQ(v102.logicalVD(35, 3).size(), 446u);
    // The metadata partition adds a second partition map of 64 bytes: 446 + 64 = 510. The
    // integrity descriptor below grows by 8, one free-space and one size entry of 4 bytes each.
    EXPECT_EQ(v250.logicalVD(35, 3).size(), 510u);
    EXPECT_EQ(v102.lvid(64, 0, 1, 16, 4, 0).size(), 134u);
    EXPECT_EQ(v250.lvid(64, 0, 1, 16, 4, 32).size(), 142u);
    EXPECT_EQ(v250.unallocatedSpace(36, 4).size(), 24u);

    Bytes map = v250.logicalVD(35, 3);
    EXPECT_EQ(std::string(map.begin() + 446 + 5, map.begin() + 446 + 28), "*UDF Metadata Partition");
    EXPECT_EQ(le32At(map, 446 + 40), 0);           // metadata file
    EXPECT_EQ(le32At(map, 446 + 44), 1);           // mirror
    EXPECT_EQ(le32At(map, 446 + 48), 0xFFFFFFFF);  // no bitmap
}

TEST(UDFDescriptors, BothSequencesDifferOnlyInTagLocation) {
    UDFDescriptors d(UDFVersion::v250, "Label", ImageTime{1'700'000'000, 0});
    Bytes main = d.partitionDesc(34, 2, 257, 500), reserve = d.partitionDesc(50, 2, 257, 500);
    for (size_t i = 0; i < main.size(); ++i) {
        // Bytes 12 to 15 hold the location, and byte 4 is the checksum over them, so it changes
        // too. The CRC stays equal because it does not cover the tag.
        if (i == 4 || (i >= 12 && i < 16)) continue;
        EXPECT_EQ(main[i], reserve[i]) << "byte " << i;
    }
}

TEST(UDFDescriptors, DStrings) {
    struct Case {
        const char* label;
        size_t width;
        std::string expected;
    };
    // A dstring is a compression byte of 8, the characters, zero padding, and in its last byte the
    // length used, counting the compression byte: 10 characters give 0x0B. Characters outside
    // ASCII are dropped, and a width of 32 leaves room for 30.
    Case cases[] = {
        {"My Disc 2!", 32, std::string("\x08My Disc 2!") + std::string(20, '\0') + "\x0B"},
        {"Caf\xC3\xA9 Br\xC3\xBC" "cke", 32, std::string("\x08" "Caf Brcke") + std::string(21, '\0') + "\x0A"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 32, std::string("\x08") + std::string(30, '\0') + "\x01"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 32, "\x08" "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd" "\x1F"},
    };
    for (const Case& c : cases) EXPECT_EQ(dstringOf(c.label, c.width), c.expected) << c.label;
    EXPECT_EQ(std::uint8_t(dstringOf(std::string(200, 'a'), 128).back()), 127);
}

TEST(UDFDescriptors, TimestampCarriesTheLocalOffset) {
    // 2023-11-14 22:13:20 UTC, five hours west.
    UDFDescriptors d(UDFVersion::v102, "L", ImageTime{1'700'000'000, -300});
    ByteWriter w;
    d.timestamp(w);
    // The top four bits hold type 1, local time. The lower twelve hold the offset in minutes as
    // two's complement: 4096 - 300 = 3796, or 0xED4.
    EXPECT_EQ(le16At(w.data, 0), 0x1ED4);
    EXPECT_EQ(le16At(w.data, 2), 2023);
    EXPECT_EQ(w.data[4], 11);
    EXPECT_EQ(w.data[5], 14);
    EXPECT_EQ(w.data[6], 17);
    EXPECT_EQ(w.data[7], 13);
    EXPECT_EQ(w.data[8], 20);
}
