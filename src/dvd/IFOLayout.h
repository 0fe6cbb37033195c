#pragma once
// Where the fields of an IFO file lie, named once for the writer, the disc check and the report:
// the table pointers and stream attributes of a title set's information (VTSI_MAT), those of
// the video manager (VMGI_MAT) and the offsets inside a program chain.
#include <cstdint>

namespace tamber::IFOLayout {

// Where the menu VOB starts, in sectors from the IFO's first; 0 without menus. The same place in
// a title set's IFO and in the video manager.
constexpr std::int64_t menuVOBStart = 0x0C0;

// A title set's table pointers, each a sector number inside its IFO.
constexpr std::int64_t partOfTitleTable = 0x0C8;  // chapters of each title
constexpr std::int64_t titleChainTable = 0x0CC;   // the titles' program chains
constexpr std::int64_t menuChainTable = 0x0D0;    // the menus' program chains, by language
constexpr std::int64_t timeMapTable = 0x0D4;
constexpr std::int64_t menuCellTable = 0x0D8;     // cell addresses of the menu VOB
constexpr std::int64_t menuVOBUMap = 0x0DC;
constexpr std::int64_t titleCellTable = 0x0E0;    // cell addresses of the title VOBs
constexpr std::int64_t titleVOBUMap = 0x0E4;

// A title set's stream attributes.
constexpr std::int64_t menuVideo = 0x100;
constexpr std::int64_t menuSoundCount = 0x102;
constexpr std::int64_t menuSubpictureCount = 0x154;
constexpr std::int64_t titleVideo = 0x200;
constexpr std::int64_t titleSoundCount = 0x202;
constexpr std::int64_t titleSound = 0x204;         // 8 bytes each
constexpr std::int64_t titleSubpictureCount = 0x254;
constexpr std::int64_t titleSubpicture = 0x256;    // 6 bytes each

// The video manager's fields.
constexpr std::int64_t titleSetCount = 0x3E;
constexpr std::int64_t provider = 0x40;            // 32 bytes of text
constexpr std::int64_t firstPlayChain = 0x84;      // byte offset of the First Play chain
constexpr std::int64_t titleSearchTable = 0x0C4;   // sector of the disc's title table
constexpr std::int64_t managerMenuChainTable = 0x0C8;

// Inside a program chain.
constexpr std::int64_t chainCommands = 0xE4;       // offset of its command table
constexpr std::int64_t chainProgramMap = 0xE6;
constexpr std::int64_t chainCellPlayback = 0xE8;
constexpr std::int64_t chainCellPositions = 0xEA;
constexpr std::int64_t chainHeaderSize = 0xEC;

} // namespace tamber::IFOLayout
