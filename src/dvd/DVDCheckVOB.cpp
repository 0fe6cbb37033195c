// The pack tests: every sector of a run must be an MPEG pack, and every navigation pack must
// point to itself, to the end of its VOBU and to the next VOBU, as players follow them. The run's
// files are read once from start to end through a window, whatever their size.
#include "dvd/DVDCheckDetail.h"
#include "udf/DiscSector.h"

#include "model/ByteReader.h"

#include <algorithm>
#include <cctype>

namespace tamber::DiscCheck {

namespace {

constexpr std::int64_t sector = discSectorBytes;
constexpr std::int64_t packStart = 0x000001BA;
constexpr std::int64_t privateStream2 = 0x000001BF;
constexpr std::int64_t endOfCell = 0x3FFFFFFF;

bool isNavPack(const VOBRun& run, std::int64_t s) {
    return run.field(s, 0x26, 4) == privateStream2 && run.field(s, 0x2C, 1) == 0x00 &&
           run.field(s, 0x400, 4) == privateStream2;
}

// What the pointer test needs of a navigation pack, taken while the scan passes it, so that the
// run is read once from start to end.
struct NavPointers {
    std::int64_t s = 0;
    std::int64_t self = 0;       // its own logical block number
    std::int64_t endOffset = 0;  // to the last sector of its VOBU
    std::int64_t forward = 0;    // the first search entry
};

NavPointers pointers(const VOBRun& run, std::int64_t s) {
    return {s, run.field(s, 0x40B, 4), run.field(s, 0x40F, 4), run.field(s, 0x4F1, 4)};
}

bool pointsRight(const NavPointers& p, const NavPacks& nav, std::int64_t sectors) {
    if (p.self != p.s) return false;
    if (p.endOffset < 0) return false;
    const std::int64_t e = p.s + p.endOffset;
    if (e >= sectors) return false;
    const std::int64_t next = e + 1;
    if (next != sectors && !nav.contains(next)) return false;
    // The first search entry points forward to the next VOBU; only a set top bit makes it a
    // pointer, and all ones below it mark the last VOBU of a cell (dvdauthor sets the top bit
    // there too), which points nowhere.
    const std::int64_t f = p.forward;
    const std::int64_t forward = f & endOfCell;
    if (f >= 0 && (f & 0x80000000) != 0 && forward != endOfCell && p.s + forward != next) return false;
    return true;
}

std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

std::int64_t field(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t count) {
    return readBigEndian(bytes, offset, count).value_or(-1);
}

VOBRun::VOBRun(std::int64_t window) : windowSize_(std::max(window, sector)) {}

void VOBRun::append(std::span<const std::uint8_t> file) {
    appendPiece(Piece{.first = 0, .size = std::int64_t(file.size()), .bytes = file, .file = none});
}

void VOBRun::append(FileReader file) { append(std::move(file), nullptr); }

void VOBRun::append(FileReader file, Seen seen) {
    const std::int64_t size = file.size();
    files_.push_back(std::move(file));
    seen_.push_back(std::move(seen));
    appendPiece(Piece{.first = 0, .size = size, .bytes = {}, .file = files_.size() - 1});
}

void VOBRun::appendPiece(Piece piece) {
    piece.first = sectors_;
    sectors_ += piece.size / sector;
    if (piece.size % sector != 0) ragged_ = true;
    pieces_.push_back(piece);
}

std::int64_t VOBRun::field(std::int64_t s, std::int64_t offset, std::int64_t count) const {
    auto after = std::upper_bound(pieces_.begin(), pieces_.end(), s,
                                  [](std::int64_t value, const Piece& p) { return value < p.first; });
    if (s < 0 || after == pieces_.begin()) return -1;
    const Piece& piece = *std::prev(after);
    const std::int64_t at = (s - piece.first) * sector + offset;
    if (piece.file == none) return DiscCheck::field(piece.bytes, at, count);
    return fileField(std::size_t(std::prev(after) - pieces_.begin()), at, count);
}

// The same answer as reading the whole file's bytes, from the window.
std::int64_t VOBRun::fileField(std::size_t piece, std::int64_t at, std::int64_t count) const {
    const std::int64_t size = pieces_[piece].size;
    if (at < 0 || count < 0 || count > 8 || at > size || count > size - at) return -1;
    const bool inside = piece == windowPiece_ && at >= windowAt_ && at + count <= windowAt_ + windowFill_;
    if (!inside) moveWindow(piece, at, count);
    // A failed read leaves the field outside the window, and it reads as missing.
    return DiscCheck::field(std::span<const std::uint8_t>(window_.get(), std::size_t(windowFill_)), at - windowAt_,
                            count);
}

// Going on from the window, as the sector scan does, reads a whole window ahead; a jump, as to a
// cell's first sector, reads just the sector it lands in.
void VOBRun::moveWindow(std::size_t piece, std::int64_t at, std::int64_t count) const {
    const bool ahead = windowPiece_ != none &&
                       ((piece == windowPiece_ && at >= windowAt_ && at < windowAt_ + windowFill_ + windowSize_) ||
                        (piece == windowPiece_ + 1 && at < windowSize_));
    const std::int64_t start = at - at % sector;
    const std::int64_t length = std::min(std::max(ahead ? windowSize_ : sector, at + count - start),
                                         pieces_[piece].size - start);
    if (windowCapacity_ < length) {
        constexpr std::int64_t page = 4096;
        windowCapacity_ = (length + page - 1) / page * page;
        window_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(page, std::size_t(windowCapacity_))));
        if (!window_) throw std::bad_alloc();
    }
    windowPiece_ = piece;
    windowAt_ = start;
    const std::size_t file = pieces_[piece].file;
    windowFill_ = std::int64_t(files_[file].read(start, std::span(window_.get(), std::size_t(length))));
    if (seen_[file]) seen_[file](start, std::span<const std::uint8_t>(window_.get(), std::size_t(windowFill_)));
}

NavPacks vobs(const VOBRun& run, const std::string& what, Report& report) {
    NavPacks nav;
    if (run.empty()) return nav;
    if (run.ragged()) report.problems.push_back("The DVD files of " + what + " do not end on a whole sector.");

    std::int64_t notPacks = 0;
    std::vector<NavPointers> found;
    for (std::int64_t s = 0; s < run.sectors(); ++s) {
        if (run.field(s, 0, 4) != packStart) {
            ++notPacks;
            continue;
        }
        if (!isNavPack(run, s)) continue;
        nav.insert(s);
        found.push_back(pointers(run, s));
    }
    if (notPacks > 0)
        report.problems.push_back(std::to_string(notPacks) + " sectors of " + what + " are not MPEG packs.");

    const auto wrong =
        std::ranges::count_if(found, [&](const NavPointers& p) { return !pointsRight(p, nav, run.sectors()); });
    if (wrong > 0)
        report.problems.push_back(std::to_string(wrong) + " navigation packs in " + what +
                                  " point to the wrong place (players would skip or freeze).");
    if (nav.empty()) report.problems.push_back(capitalised(what) + " have no navigation packs.");
    return nav;
}

} // namespace tamber::DiscCheck
