#pragma once
// The pieces of the DVD check, for its own files and the tests: the packs of a run of VOB files,
// cell address tables and the program chains of a title set.
#include "dvd/DVDCheck.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace tamber::DiscCheck {

// The unsigned big-endian integer of `count` bytes at `offset`: -1 when they do not all lie
// inside, 0 when count is 0. Every field of an IFO or a pack is read through it, so a field
// outside its file reads as -1.
std::int64_t field(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t count);

// The VOB files of one run (a title set's title VOBs, or its menu VOB) read as one range of
// 2048-byte sectors. It refers to the bytes it is given, which must outlive it.
class VOBRun {
public:
    // The file's first sector is the sum of the whole sectors of the files before it.
    void append(std::span<const std::uint8_t> file);

    bool empty() const { return pieces_.empty(); }
    std::int64_t sectors() const { return sectors_; }  // whole sectors only
    bool ragged() const { return ragged_; }            // some file ends inside a sector

    // The big-endian field at `offset` of sector s; -1 when no file holds those bytes.
    std::int64_t field(std::int64_t s, std::int64_t offset, std::int64_t count) const;

private:
    struct Piece {
        std::int64_t first = 0;
        std::span<const std::uint8_t> bytes;
    };
    std::vector<Piece> pieces_;
    std::int64_t sectors_ = 0;
    bool ragged_ = false;
};

// One entry of a cell address table.
struct CellAddress {
    std::int64_t vob = 0;
    std::int64_t cell = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

using NavPacks = std::unordered_set<std::int64_t>;

// The pack tests of one run; `what` names the run in the sentences ("the videos"). Returns the
// sectors that hold a navigation pack.
NavPacks vobs(const VOBRun& run, const std::string& what, Report& report);

// The cell address table found through the sector pointer at IFO byte `tableAt`; empty when the
// pointer or the table's end lies outside the IFO.
std::vector<CellAddress> cellTable(std::span<const std::uint8_t> ifo, std::int64_t tableAt);

// Tests every cell of the table at `tableAt` against the run and its navigation packs; `what`
// names the table in the sentences ("video", "menu").
void cells(std::span<const std::uint8_t> ifo, std::int64_t tableAt, const VOBRun& run, const NavPacks& nav,
           const std::string& what, Report& report);

// Tests the video manager of the disc folder and the naming of each title set's VOBs; `sets`
// are the numbers of the title sets whose IFO the folder holds.
void manager(const std::filesystem::path& folder, const std::set<std::string>& names, const std::vector<int>& sets,
             Report& report);

// Tests every program chain of a title set's title list: cells, chapters and seamless play.
void titleCells(std::span<const std::uint8_t> ifo, Report& report);

} // namespace tamber::DiscCheck
