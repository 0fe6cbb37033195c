// The pack tests: every sector of a run must be an MPEG pack, and every navigation pack must
// point to itself, to the end of its VOBU and to the next VOBU, as players follow them.
#include "dvd/DVDCheckDetail.h"

#include "model/ByteReader.h"

#include <algorithm>
#include <cctype>

namespace tamber::DiscCheck {

namespace {

constexpr std::int64_t sector = 2048;
constexpr std::int64_t packStart = 0x000001BA;
constexpr std::int64_t privateStream2 = 0x000001BF;
constexpr std::int64_t endOfCell = 0x3FFFFFFF;

bool isNavPack(const VOBRun& run, std::int64_t s) {
    return run.field(s, 0x26, 4) == privateStream2 && run.field(s, 0x2C, 1) == 0x00 &&
           run.field(s, 0x400, 4) == privateStream2;
}

bool pointsRight(const VOBRun& run, const NavPacks& nav, std::int64_t s) {
    if (run.field(s, 0x40B, 4) != s) return false;
    const std::int64_t endOffset = run.field(s, 0x40F, 4);
    if (endOffset < 0) return false;
    const std::int64_t e = s + endOffset;
    if (e >= run.sectors()) return false;
    const std::int64_t next = e + 1;
    if (next != run.sectors() && !nav.contains(next)) return false;
    // The first search entry points forward to the next VOBU; only a set top bit makes it a
    // pointer, and all ones below it mark the last VOBU of a cell (dvdauthor sets the top bit
    // there too), which points nowhere.
    const std::int64_t f = run.field(s, 0x4F1, 4);
    const std::int64_t forward = f & endOfCell;
    if (f >= 0 && (f & 0x80000000) != 0 && forward != endOfCell && s + forward != next) return false;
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

void VOBRun::append(std::span<const std::uint8_t> file) {
    pieces_.push_back({sectors_, file});
    sectors_ += std::int64_t(file.size()) / sector;
    if (file.size() % sector != 0) ragged_ = true;
}

std::int64_t VOBRun::field(std::int64_t s, std::int64_t offset, std::int64_t count) const {
    auto after = std::upper_bound(pieces_.begin(), pieces_.end(), s,
                                  [](std::int64_t value, const Piece& p) { return value < p.first; });
    if (s < 0 || after == pieces_.begin()) return -1;
    const Piece& piece = *std::prev(after);
    return DiscCheck::field(piece.bytes, (s - piece.first) * sector + offset, count);
}

NavPacks vobs(const VOBRun& run, const std::string& what, Report& report) {
    NavPacks nav;
    if (run.empty()) return nav;
    if (run.ragged()) report.problems.push_back("The DVD files of " + what + " do not end on a whole sector.");

    std::int64_t notPacks = 0;
    for (std::int64_t s = 0; s < run.sectors(); ++s) {
        if (run.field(s, 0, 4) != packStart) {
            ++notPacks;
            continue;
        }
        if (isNavPack(run, s)) nav.insert(s);
    }
    if (notPacks > 0)
        report.problems.push_back(std::to_string(notPacks) + " sectors of " + what + " are not MPEG packs.");

    const auto wrong = std::count_if(nav.begin(), nav.end(), [&](std::int64_t s) { return !pointsRight(run, nav, s); });
    if (wrong > 0)
        report.problems.push_back(std::to_string(wrong) + " navigation packs in " + what +
                                  " point to the wrong place (players would skip or freeze).");
    if (nav.empty()) report.problems.push_back(capitalised(what) + " have no navigation packs.");
    return nav;
}

} // namespace tamber::DiscCheck
