/*
 * Checks the exact bytes that ByteWriter appends, pads and patches, and the four-byte time codes
 * of dvdTime. The layout table runs each small fill function on an empty writer and compares the
 * whole buffer, so stray bytes fail as surely as wrong ones.
 */
#include "model/ByteWriter.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

// Takes a plain function pointer, so the lambdas in the table must not capture anything.
Bytes written(void (*fill)(ByteWriter&)) {
    ByteWriter w;
    fill(w);
    return w.data;
}

} // namespace

TEST(ByteWriter, FieldLayouts) {
    struct Case {
        const char* what;
        void (*fill)(ByteWriter&);
        Bytes expected;
    } cases[] = {
        {"CD001 zero padded", [](ByteWriter& w) { w.ascii("CD001", 5, 0); }, {0x43, 0x44, 0x30, 0x30, 0x31}},
        {"short text space padded", [](ByteWriter& w) { w.ascii("AB", 4, 32); }, {0x41, 0x42, 0x20, 0x20}},
        {"long text cut", [](ByteWriter& w) { w.ascii("ABCDEF", 3, 0); }, {0x41, 0x42, 0x43}},
        {"empty text, no length", [](ByteWriter& w) { w.ascii("", 0, 0); }, {}},
        {"u32 258", [](ByteWriter& w) { w.u32(258); }, {0, 0, 1, 2}},
        {"le32 258", [](ByteWriter& w) { w.le32(258); }, {2, 1, 0, 0}},
        {"u24 258", [](ByteWriter& w) { w.u24(258); }, {0, 1, 2}},
        {"u16 258", [](ByteWriter& w) { w.u16(258); }, {1, 2}},
        {"le16 258", [](ByteWriter& w) { w.le16(258); }, {2, 1}},
        {"u32 of 2^32+1 keeps low bits", [](ByteWriter& w) { w.u32((1LL << 32) + 1); }, {0, 0, 0, 1}},
        {"u32 of -1", [](ByteWriter& w) { w.u32(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"u24 of 2^24+5", [](ByteWriter& w) { w.u24((1LL << 24) + 5); }, {0, 0, 5}},
        {"u8 300", [](ByteWriter& w) { w.u8(300); }, {0x2C}},
        {"le64", [](ByteWriter& w) { w.le64(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"u64", [](ByteWriter& w) { w.u64(0x0102030405060708LL); }, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.fill), c.expected) << c.what;
}

TEST(ByteWriter, PaddingAndAlignment) {
    ByteWriter w;
    w.zeros(2049);
    // align rounds the size up to a multiple: 2049 becomes 4096, and a second call on an aligned
    // size adds nothing.
    w.align(2048);
    EXPECT_EQ(w.size(), 4096u);
    w.align(2048);
    EXPECT_EQ(w.size(), 4096u);

    ByteWriter twelve;
    twelve.zeros(12);
    // pad takes the total size to reach, not a number of bytes to add: 12 is already past 10 and
    // is not cut, and pad(16) then adds four.
    twelve.pad(10);
    EXPECT_EQ(twelve.size(), 12u);
    twelve.pad(16);
    EXPECT_EQ(twelve.size(), 16u);
}

TEST(ByteWriter, PatchesLeaveOtherBytes) {
    ByteWriter big, little;
    for (int i = 0; i < 8; ++i) {
        big.u8(0xAA);
        little.u8(0xAA);
    }
    big.set16(4, 0x1234);
    little.setLE16(4, 0x1234);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(big.data, (Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0x12, 0x34, 0xAA, 0xAA}));
    EXPECT_EQ(little.data, (Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0x34, 0x12, 0xAA, 0xAA}));
}

// Hours, minutes, seconds and frames are written as decimal digits in hex places, and the rate
// sits in the top two bits of the last byte. 3723.5 s is 01:02:03 and half a second: 12 frames at
// 25 fps give 0x12 + 0x40 = 0x52, and 15 NTSC frames give 0x15 + 0xC0 = 0xD5. Negative times and
// those of 100 hours or more give zero.
TEST(DvdTime, Codes) {
    using Code = std::array<std::uint8_t, 4>;
    struct Case {
        double seconds;
        bool pal;
        Code expected;
    } cases[] = {
        {0, true, {0, 0, 0, 0x40}},
        {0, false, {0, 0, 0, 0xC0}},
        {-5, true, {0, 0, 0, 0x40}},
        {3723.5, true, {0x01, 0x02, 0x03, 0x52}},
        {3723.5, false, {0x01, 0x02, 0x03, 0xD5}},
        {59.999, false, {0x00, 0x00, 0x59, 0xE9}},
        {12 * 3600 + 34 * 60 + 56, true, {0x12, 0x34, 0x56, 0x40}},
        {100 * 3600, true, {0, 0, 0, 0x40}},
        {1e300, true, {0, 0, 0, 0x40}}, // too big for any counter: no undefined conversion
    };
    for (const auto& c : cases) EXPECT_EQ(dvdTime(c.seconds, c.pal), c.expected) << c.seconds << (c.pal ? " pal" : " ntsc");
}
