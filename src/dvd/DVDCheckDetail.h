#pragma once
// The pieces of the DVD check, for its own files and the tests: the packs of a run of VOB files,
// cell address tables and the program chains of a title set.
#include "dvd/DVDCheck.h"
#include "platform/FileReader.h"

#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tamber::DiscCheck {

// The unsigned big-endian integer of `count` bytes at `offset`: -1 when they do not all lie
// inside, 0 when count is 0. Every field of an IFO or a pack is read through it, so a field
// outside its file reads as -1.
std::int64_t field(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t count);

// The VOB files of one run (a title set's title VOBs, or its menu VOB) read as one range of
// 2048-byte sectors. Files are read through one window of a few megabytes that the sector scan
// moves along, so a title set of any size takes the same memory; bytes given in memory are
// referred to and must outlive the run.
class VOBRun {
public:
    // Large enough that the scan reads in long sequential runs, small beside a title set.
    static constexpr std::int64_t defaultWindow = std::int64_t(256) << 10;

    // `window` bytes are read at once (at least one sector).
    explicit VOBRun(std::int64_t window = defaultWindow);

    // The file's first sector is the sum of the whole sectors of the files before it.
    void append(std::span<const std::uint8_t> file);
    void append(FileReader file);
    // As above; `seen` is given every window read from the file, with the file offset it starts at.
    using Seen = std::function<void(std::int64_t offset, std::span<const std::uint8_t> bytes)>;
    void append(FileReader file, Seen seen);

    bool empty() const { return pieces_.empty(); }
    std::int64_t sectors() const { return sectors_; }  // whole sectors only
    bool ragged() const { return ragged_; }            // some file ends inside a sector

    // The big-endian field at `offset` of sector s; -1 when no file holds those bytes.
    std::int64_t field(std::int64_t s, std::int64_t offset, std::int64_t count) const;

private:
    static constexpr std::size_t none = SIZE_MAX;
    struct Piece {
        std::int64_t first = 0;
        std::int64_t size = 0;
        std::span<const std::uint8_t> bytes;  // when given in memory
        std::size_t file = none;              // otherwise, its index in files_
    };
    void appendPiece(Piece piece);
    std::int64_t fileField(std::size_t piece, std::int64_t at, std::int64_t count) const;
    void moveWindow(std::size_t piece, std::int64_t at, std::int64_t count) const;

    std::vector<Piece> pieces_;
    std::vector<FileReader> files_;
    std::vector<Seen> seen_;  // beside files_
    std::int64_t sectors_ = 0;
    bool ragged_ = false;

    // Bytes [windowAt_, windowAt_ + windowFill_) of piece windowPiece_; reading moves them, so
    // they change under a const run.
    std::int64_t windowSize_;
    // Page-aligned: the kernel copies a file's pages into an aligned buffer several times as fast
    // as into one a few bytes off, and the scan spends nearly all its time in that copy.
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    mutable std::unique_ptr<std::uint8_t[], Free> window_;
    mutable std::int64_t windowCapacity_ = 0;
    mutable std::size_t windowPiece_ = none;
    mutable std::int64_t windowAt_ = 0;
    mutable std::int64_t windowFill_ = 0;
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

// The DVD branch with the title sets' VOB files read through windows of `window` bytes; tests
// make it small, so that a small disc moves the window many times.
void dvd(const std::filesystem::path& folder, Report& report, const BuildContext& ctx,
         std::optional<std::int64_t> layerBreak, std::int64_t window, UDFImage::ImageCopies* copies = nullptr);

// Tests the video manager of the disc folder and the naming of each title set's VOBs; `sets`
// are the numbers of the title sets whose IFO the folder holds.
void manager(const std::filesystem::path& folder, const std::set<std::string>& names, const std::vector<int>& sets,
             Report& report);

// Whether the IFO begins with its identifier ("DVDVIDEO-VMG", "DVDVIDEO-VTS").
bool identified(std::span<const std::uint8_t> ifo, std::string_view id);

// Tests every table pointer of an IFO (the manager's when `manager`, a title set's otherwise)
// against the file and the table's own header; `name` names the IFO in the sentences. A menu
// table may be absent only from an IFO without a menu VOB, and the optional tables only when
// their pointer is 0. Returns the pointers' offsets whose table a player cannot read.
std::set<std::int64_t> tables(std::span<const std::uint8_t> ifo, const std::string& name, bool manager,
                              Report& report);

// Tests every program chain of a title set's title list: cells, chapters and seamless play.
void titleCells(std::span<const std::uint8_t> ifo, Report& report);

} // namespace tamber::DiscCheck
