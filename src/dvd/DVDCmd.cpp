/*
 * Packs navigation commands into their eight bytes, with no state and no range checks. Two-byte
 * operands go high byte first through hi and lo, and three private helpers hold the layouts that
 * several commands share. An operand too large for its field silently loses its upper bits.
 */
#include "dvd/DVDCmd.h"

namespace tamber {

namespace {

// The cast to unsigned keeps the shift well defined for negative values. With lo it splits 1000
// (0x03E8) into 0x03 and 0xE8.
std::uint8_t hi(int v) { return std::uint8_t(unsigned(v) >> 8); }
std::uint8_t lo(int v) { return std::uint8_t(v); }

// JumpSS and CallSS into the manager domain differ only in the operation and the resume byte.
DVDCommand managerJump(std::uint8_t operation, std::uint8_t resumeCell, int pgc) {
    // The mask leaves 15 bits for the chain number, so the top bit of byte 2 stays clear.
    return {0x30, operation, std::uint8_t(hi(pgc) & 0x7F), lo(pgc), resumeCell, 0xC0, 0x00, 0x00};
}

DVDCommand setImmediate(std::uint8_t operation, int reg, int value) {
    return {operation, 0x00, 0x00, lo(reg), hi(value), lo(value), 0x00, 0x00};
}

DVDCommand ifGotoImmediate(std::uint8_t comparison, int reg, int value, int line) {
    return {0x00, comparison, 0x00, lo(reg), hi(value), lo(value), 0x00, lo(line)};
}

} // namespace

DVDCommand DVDCmd::linkPGC(int pgc) { return {0x20, 0x04, 0x00, 0x00, 0x00, 0x00, hi(pgc), lo(pgc)}; }

DVDCommand DVDCmd::jumpVTSPTT(int title, int ptt) {
    // Part 300 (0x012C) becomes 0x01 and 0x2C; part 1024 would come out as 0.
    return {0x30, 0x05, std::uint8_t(hi(ptt) & 0x03), lo(ptt), 0x00, lo(title), 0x00, 0x00};
}

DVDCommand DVDCmd::copy(int reg, int source) { return {0x61, 0x00, 0x00, lo(reg), 0x00, lo(source), 0x00, 0x00}; }

DVDCommand DVDCmd::set(int reg, int value) { return setImmediate(0x71, reg, value); }

DVDCommand DVDCmd::add(int reg, int value) { return setImmediate(0x73, reg, value); }

DVDCommand DVDCmd::ifLinkPGC(int reg, int value, int pgc) {
    return {0x20, 0xA4, 0x00, lo(reg), hi(value), lo(value), hi(pgc), lo(pgc)};
}

DVDCommand DVDCmd::setButton(int button) {
    // The button fills the upper six bits: button 5 gives 0x14, the high byte of 5 × 1024, the
    // scale setButtonFromGPRM expects.
    return {0x56, 0x00, 0x00, 0x00, std::uint8_t(unsigned(button) << 2), 0x00, 0x00, 0x00};
}

DVDCommand DVDCmd::ifGotoEquals(int reg, int value, int line) { return ifGotoImmediate(0xA1, reg, value, line); }

DVDCommand DVDCmd::ifGotoAtLeast(int reg, int value, int line) { return ifGotoImmediate(0xC1, reg, value, line); }

DVDCommand DVDCmd::jumpSSManager(int pgc) { return managerJump(0x06, 0x00, pgc); }

DVDCommand DVDCmd::callSSManager(int pgc) { return managerJump(0x08, 0x01, pgc); }

DVDCommand DVDCmd::jumpSSVTSMRoot(int vts, int ttn) {
    return {0x30, 0x06, 0x00, lo(ttn), lo(vts), 0x83, 0x00, 0x00};
}

DVDCommand DVDCmd::jumpTT(int title) { return {0x30, 0x02, 0x00, 0x00, 0x00, lo(title), 0x00, 0x00}; }

DVDCommand DVDCmd::jumpVTSTT(int title) { return {0x30, 0x03, 0x00, 0x00, 0x00, lo(title), 0x00, 0x00}; }

DVDCommand DVDCmd::goTo(int line) { return {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, lo(line)}; }

DVDCommand DVDCmd::setSoundFromGPRM(int reg) {
    // The set top bit marks this stream as the one to change; byte 4 stays zero, so the subtitles
    // are left alone.
    return {0x41, 0x00, 0x00, std::uint8_t(lo(reg) | 0x80), 0x00, 0x00, 0x00, 0x00};
}

DVDCommand DVDCmd::setSubtitlesFromGPRM(int reg) {
    return {0x41, 0x00, 0x00, 0x00, std::uint8_t(lo(reg) | 0x80), 0x00, 0x00, 0x00};
}

DVDCommand DVDCmd::setSubtitles(int stream, bool shown) {
    // Stream 2 gives 0xC2 when shown and 0x82 when hidden.
    return {0x51, 0x00, 0x00, 0x00, std::uint8_t(lo(stream) | (shown ? 0xC0 : 0x80)), 0x00, 0x00, 0x00};
}

DVDCommand DVDCmd::setButtonFromGPRM(int reg) { return {0x46, 0x00, 0x00, 0x00, 0x00, lo(reg), 0x00, 0x00}; }

} // namespace tamber
