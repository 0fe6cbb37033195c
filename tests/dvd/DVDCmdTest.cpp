/*
 * Spells out navigation commands as hex and compares them with the eight bytes a DVD player
 * expects. Each table row pairs a command from DVDCmd with its bytes, and one loop checks them
 * through a shared helper, so a new command needs only a new row.
 */
#include "dvd/DVDCmd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace tamber;

namespace {

// Two upper-case digits and a space per byte, the form the expected strings are typed in.
std::string hex(const DVDCommand& c) {
    std::string s;
    // Two digits, the space and the terminating zero: exactly four characters.
    char b[4];
    for (auto v : c) {
        std::snprintf(b, sizeof b, "%02X ", unsigned(v));
        s += b;
    }
    // Drops the space after the last byte, without which no row would match. A command has eight
    // bytes, so the string is not empty here.
    s.pop_back();
    return s;
}

} // namespace

// Operands are chosen to show their place and width. 258 and 259 come out as 01 02 and 01 03, so
// swapped bytes or operands would show. Part 1024 needs an eleventh bit and wraps to 0, while 1023
// still fits as 03 FF. Button numbers sit in the upper six bits of their byte: 3 gives 0C, 36
// gives 90.
TEST(DVDCmd, Encodings) {
    struct Case {
        const char* what;
        DVDCommand command;
        const char* bytes;
    } cases[] = {
        {"LinkPGCN 300", DVDCmd::linkPGC(300), "20 04 00 00 00 00 01 2C"},
        {"JumpVTS_PTT 2, 1023", DVDCmd::jumpVTSPTT(2, 1023), "30 05 03 FF 00 02 00 00"},
        {"JumpVTS_PTT part 1024 wraps", DVDCmd::jumpVTSPTT(2, 1024), "30 05 00 00 00 02 00 00"},
        {"JumpSS manager 1", DVDCmd::jumpSSManager(1), "30 06 00 01 00 C0 00 00"},
        {"CallSS manager 1", DVDCmd::callSSManager(1), "30 08 00 01 01 C0 00 00"},
        {"JumpSS manager top bit cleared", DVDCmd::jumpSSManager(0x8001), "30 06 00 01 00 C0 00 00"},
        {"CallSS manager 0x1FF", DVDCmd::callSSManager(0x1FF), "30 08 01 FF 01 C0 00 00"},
        {"SetHL_BTNN 3", DVDCmd::setButton(3), "56 00 00 00 0C 00 00 00"},
        {"SetHL_BTNN 36", DVDCmd::setButton(36), "56 00 00 00 90 00 00 00"},
        {"GPRM13 = 0", DVDCmd::set(13, 0), "71 00 00 0D 00 00 00 00"},
        {"GPRM0 = 300", DVDCmd::set(0, 300), "71 00 00 00 01 2C 00 00"},
        {"GPRM4 += 1", DVDCmd::add(4, 1), "73 00 00 04 00 01 00 00"},
        {"GPRM14 = GPRM13", DVDCmd::copy(14, 13), "61 00 00 0E 00 0D 00 00"},
        {"if GPRM14 == 5 goto 9", DVDCmd::ifGotoEquals(14, 5, 9), "00 A1 00 0E 00 05 00 09"},
        {"if GPRM13 >= 7 goto 6", DVDCmd::ifGotoAtLeast(13, 7, 6), "00 C1 00 0D 00 07 00 06"},
        {"if GPRM3 == 258 LinkPGCN 259", DVDCmd::ifLinkPGC(3, 258, 259), "20 A4 00 03 01 02 01 03"},
        {"JumpSS root of set 3", DVDCmd::jumpSSVTSMRoot(3, 1), "30 06 00 01 03 83 00 00"},
        {"JumpTT 7", DVDCmd::jumpTT(7), "30 02 00 00 00 07 00 00"},
        {"JumpVTS_TT 2", DVDCmd::jumpVTSTT(2), "30 03 00 00 00 02 00 00"},
        {"Goto 12", DVDCmd::goTo(12), "00 01 00 00 00 00 00 0C"},
        {"SetSTN audio from GPRM6", DVDCmd::setSoundFromGPRM(6), "41 00 00 86 00 00 00 00"},
        {"SetSTN sub-picture from GPRM8", DVDCmd::setSubtitlesFromGPRM(8), "41 00 00 00 88 00 00 00"},
        {"SetSTN sub-picture 2 shown", DVDCmd::setSubtitles(2, true), "51 00 00 00 C2 00 00 00"},
        {"SetSTN sub-picture 2 hidden", DVDCmd::setSubtitles(2, false), "51 00 00 00 82 00 00 00"},
        {"SetHL_BTNN from GPRM9", DVDCmd::setButtonFromGPRM(9), "46 00 00 00 00 09 00 00"},
        {"NOP", DVDCmd::nop, "00 00 00 00 00 00 00 00"},
        {"Exit", DVDCmd::exit, "30 01 00 00 00 00 00 00"},
        {"Resume", DVDCmd::resume, "20 01 00 00 00 00 00 10"},
        {"LinkCN 1", DVDCmd::linkFirstCell, "20 07 00 00 00 00 00 01"},
        {"CallSS root menu", DVDCmd::callSSRoot, "30 08 00 00 01 83 00 00"},
    };
    // EXPECT, not ASSERT, so one wrong row does not hide the others; the row's name says which
    // failed.
    for (const auto& c : cases) EXPECT_EQ(hex(c.command), c.bytes) << c.what;
}
