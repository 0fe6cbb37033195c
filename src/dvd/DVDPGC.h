#pragma once
// The cells and program chains that the title-set writer gathers and the IFO writer encodes.
#include "dvd/DVDCmd.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tamber {

// One cell of a program chain. Sectors count from the start of the VOB set holding the cell
// (the menu VOB or the title VOBs of the title set).
struct DVDCell {
    double seconds = 0;     // playback length
    int first = 0;          // sector of the first VOBU
    int lastVOBU = 0;       // sector of the last VOBU
    int last = 0;           // last sector of the cell
    int vobID = 1;
    int cellID = 1;         // within the VOB ID
    int still = 0;          // still time: 0 none, 1–254 seconds, 255 infinite
    bool firstOfVOB = false; // starts a VOB ID, so a new time base

    bool operator==(const DVDCell&) const = default;
};

// One program chain.
struct DVDPGC {
    std::vector<DVDCell> cells;             // in playback order
    std::vector<int> programs;              // entry cell number (1-based) of each program
    std::optional<int> chapters;            // parts of a title chain; absent = one per program
    DVDProgram pre;
    DVDProgram post;
    bool audio = false;                     // one audio stream, when audioStreams is absent
    bool subpicture = false;                // shows the menu's sub-picture stream
    std::optional<int> audioStreams;
    int subtitleStreams = 0;
    bool subpictureLetterbox = false;       // the menu sub-picture has a second, letterbox stream
    // 0x00 Y Cr Cb from the high byte down; all black until the caller sets its colours.
    std::array<std::uint32_t, 16> palette = blackPalette();
    int entry = 0;                          // first category byte: 0x83 root menu, 0x80 | title, else 0

    bool operator==(const DVDPGC&) const = default;

private:
    static constexpr std::array<std::uint32_t, 16> blackPalette() {
        std::array<std::uint32_t, 16> p{};
        p.fill(0x00108080);
        return p;
    }
};

} // namespace tamber
