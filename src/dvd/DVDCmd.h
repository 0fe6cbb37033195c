#pragma once
// DVD-Video navigation commands. Every pre-, post- and button command we write is assembled
// here, so the 8-byte encodings live in one place.
#include <array>
#include <cstdint>
#include <vector>

namespace tamber {

// One navigation command, byte 0 first.
using DVDCommand = std::array<std::uint8_t, 8>;
// A command program; its lines are numbered from 1 in list order.
using DVDProgram = std::vector<DVDCommand>;

// Operands keep only the low bits of their field; callers keep them in range.
struct DVDCmd {
    // LinkPGCN: a program chain of the current domain.
    static DVDCommand linkPGC(int pgc);
    // JumpVTS_PTT: a part of a title of the current title set (10-bit part number).
    static DVDCommand jumpVTSPTT(int title, int ptt);
    // GPRM[reg] = GPRM[source].
    static DVDCommand copy(int reg, int source);
    // GPRM[reg] = value.
    static DVDCommand set(int reg, int value);
    // GPRM[reg] += value.
    static DVDCommand add(int reg, int value);
    // if GPRM[reg] == value: LinkPGCN pgc.
    static DVDCommand ifLinkPGC(int reg, int value, int pgc);
    // SetHL_BTNN with an immediate button number (1-based).
    static DVDCommand setButton(int button);
    // if GPRM[reg] == value: Goto line.
    static DVDCommand ifGotoEquals(int reg, int value, int line);
    // if GPRM[reg] >= value: Goto line.
    static DVDCommand ifGotoAtLeast(int reg, int value, int line);
    // JumpSS / CallSS (resume cell 1) to a program chain of the manager menu domain.
    static DVDCommand jumpSSManager(int pgc);
    static DVDCommand callSSManager(int pgc);
    // JumpSS to the root menu of a title set's menu domain.
    static DVDCommand jumpSSVTSMRoot(int vts, int ttn);
    // JumpTT: a title of the disc.
    static DVDCommand jumpTT(int title);
    // JumpVTS_TT: a title of the current title set.
    static DVDCommand jumpVTSTT(int title);
    // Goto line ('goto' itself is a C++ keyword).
    static DVDCommand goTo(int line);
    // SetSTN from a register: audio stream, or sub-picture stream with its display flag (bit 6).
    static DVDCommand setSoundFromGPRM(int reg);
    static DVDCommand setSubtitlesFromGPRM(int reg);
    // SetSTN immediate: sub-picture stream n, display on or off.
    static DVDCommand setSubtitles(int stream, bool shown);
    // SetHL_BTNN from a register holding button × 1024.
    static DVDCommand setButtonFromGPRM(int reg);

    static constexpr DVDCommand nop{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    static constexpr DVDCommand exit{0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // LinkSIns RSM: back to where the last CallSS left the title.
    static constexpr DVDCommand resume{0x20, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
    // LinkCN 1: the first cell of the current chain again, without its pre-commands. A moving menu
    // replays this way: libdvdnav meets LinkTopCell in a post-command by running the post-commands
    // again without replaying the cell, so the picture freezes and loop counters race ahead.
    static constexpr DVDCommand linkFirstCell{0x20, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    // CallSS to the current title set's root menu, resume cell 1.
    static constexpr DVDCommand callSSRoot{0x30, 0x08, 0x00, 0x00, 0x01, 0x83, 0x00, 0x00};
};

} // namespace tamber
