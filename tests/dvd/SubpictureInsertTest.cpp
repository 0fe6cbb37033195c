/*
 * Checks that sub-picture packs are placed right behind the first navigation pack of a menu stream
 * and that the clocks of the packs behind them move on to make room. Sources are written from
 * synthetic packs and compared byte for byte with the result.
 */
#include "dvd/SubpictureInsert.h"

#include "dvd/MPEGPS.h"
#include "SyntheticPS.h"
#include "dvd/VOBStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::test;

namespace {

std::uint64_t clockAt(const std::string& file, std::size_t pack) {
    Bytes b(file.begin() + std::ptrdiff_t(pack * 2048), file.begin() + std::ptrdiff_t(pack * 2048 + 14));
    return *MPEGPS::scr27(b, 0);
}

} // namespace

TEST(SubpictureInsert, PacksFollowTheNavPackAndClocksMoveOn) {
    TempDir dir;
    writePacks(dir / "raw.vob", {navPack(1000), videoPack(1100, 9000, picture(1)), paddingPack(1200)});
    Pack a = privatePack(0, 0x20), b = privatePack(0, 0x21);
    MPEGPS::insertAfterFirstNav(dir / "raw.vob", dir / "menu.vob", {Bytes(a.begin(), a.end()), Bytes(b.begin(), b.end())});
    auto out = readFile(dir / "menu.vob");
    auto raw = readFile(dir / "raw.vob");
    ASSERT_EQ(out.size(), 5u * 2048);
    EXPECT_TRUE(out.substr(0, 2048) == raw.substr(0, 2048));
    // 14 bytes of pack header and 9 of packet header, with no optional header bytes, precede the
    // sub-stream number.
    EXPECT_EQ(std::uint8_t(out[2048 + 14 + 9 + 0]), 0x20); // the inserted packs in order
    EXPECT_EQ(std::uint8_t(out[2 * 2048 + 14 + 9 + 0]), 0x21);
    // Clocks count 27 MHz ticks, 300 for each 90 kHz unit given to the pack helpers. The inserted
    // packs' own clock of 0 is replaced by the navigation pack's plus one or two steps; later
    // packs all move by two.
    EXPECT_EQ(clockAt(out, 1), 1000 * 300 + 43875);
    EXPECT_EQ(clockAt(out, 2), 1000 * 300 + 2 * 43875);
    EXPECT_EQ(clockAt(out, 3), 1100 * 300 + 2 * 43875);
    EXPECT_EQ(clockAt(out, 4), 1200 * 300 + 2 * 43875);
    // Everything after the clock reference stays: the multiplex rate and the packets.
    for (std::size_t p : {3u, 4u}) EXPECT_TRUE(out.substr(p * 2048 + 10, 2038) == raw.substr((p - 2) * 2048 + 10, 2038));
}

TEST(SubpictureInsert, NoPacksKeepsEveryClock) {
    TempDir dir;
    writePacks(dir / "raw.vob", {navPack(1000), paddingPack(1100)});
    MPEGPS::insertAfterFirstNav(dir / "raw.vob", dir / "menu.vob", {});
    EXPECT_TRUE(readFile(dir / "menu.vob") == readFile(dir / "raw.vob"));
}

TEST(SubpictureInsert, ShortSourceIsRefused) {
    TempDir dir;
    writeFile(dir / "menu1-raw.vob", std::string(100, '\0'));
    try {
        MPEGPS::insertAfterFirstNav(dir / "menu1-raw.vob", dir / "menu1.vob", {});
        ADD_FAILURE();
    } catch (const VOBError& e) {
        EXPECT_STREQ(e.what(), "menu1-raw.vob is not a DVD program stream.");
    }
}
