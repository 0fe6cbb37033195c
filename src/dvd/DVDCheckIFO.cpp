// The tests of a title set's IFO: its cell address tables against the VOBs they describe, and
// the title program chains a player follows (cells played, chapters, seamless play).
#include "dvd/DVDCheckDetail.h"
#include "udf/DiscSector.h"

#include "dvd/IFOLayout.h"

#include <algorithm>
#include <map>
#include <set>

namespace tamber::DiscCheck {

namespace {

constexpr std::int64_t sector = discSectorBytes;

// Cell addresses count sectors from the start of the run, with both ends inclusive. In a run of
// 100 sectors, cell 0 to 39 needs navigation packs at sectors 0 and 40, while a cell ending at 99
// needs only its first, as nothing follows it. The pack at the start must also carry the table
// entry's own VOB and cell numbers.
bool cellRight(const CellAddress& c, const VOBRun& run, const NavPacks& nav) {
    // Rejects fields that read as -1 too: first fails the sign test, and a last of -1 is below any
    // valid first.
    if (c.first < 0 || c.first > c.last || c.last >= run.sectors()) return false;
    if (!nav.contains(c.first)) return false;
    if (c.last + 1 != run.sectors() && !nav.contains(c.last + 1)) return false;
    return run.field(c.first, 0x41F, 2) == c.vob && run.field(c.first, 0x422, 1) == c.cell;
}

std::string joined(const std::vector<std::int64_t>& numbers) {
    std::string text;
    for (std::int64_t n : numbers) {
        if (!text.empty()) text += ", ";
        text += std::to_string(n);
    }
    return text;
}

// One title program chain, named "Title j" in the sentences.
class Chain {
public:
    Chain(std::span<const std::uint8_t> ifo, std::int64_t start, std::int64_t j,
          const std::map<std::int64_t, std::set<std::int64_t>>& cellsByVOB, Report& report)
        : ifo_(ifo), chain_(start), title_("Title " + std::to_string(j)), cellsByVOB_(cellsByVOB), report_(report) {}

    // The order matters: seamless() searches the chapter entries that chapterEntriesValid() fills
    // and proves sorted, so it runs only when that succeeds. A cell mismatch found by
    // cellsPlayed() is reported without stopping the later tests.
    void test() {
        if (std::int64_t(ifo_.size()) < chain_ + IFOLayout::chainHeaderSize) return problem(title_ + " cannot be read.");
        programs_ = field(ifo_, chain_ + 2, 1);
        cellCount_ = field(ifo_, chain_ + 3, 1);
        programMap_ = field(ifo_, chain_ + IFOLayout::chainProgramMap, 2);
        playback_ = field(ifo_, chain_ + IFOLayout::chainCellPlayback, 2);
        const std::int64_t positions = field(ifo_, chain_ + IFOLayout::chainCellPositions, 2);
        // The last term requires the whole position list, 4 bytes per cell, to lie inside the IFO,
        // so cellsPlayed() never reads -1 as a VOB or cell number.
        if (cellCount_ < 1 || programMap_ < 1 || playback_ < 1 || positions < 1 ||
            std::int64_t(ifo_.size()) < chain_ + positions + 4 * cellCount_)
            return problem(title_ + " has no cells to play.");
        cellsPlayed(positions);
        if (!chapterEntriesValid()) return;
        seamless();
    }

private:
    void problem(std::string sentence) { report_.problems.push_back(std::move(sentence)); }

    // Passes when each played cell is in the table and the table lists exactly as many cells for
    // the VOBs involved. A chain playing 5 cells of a VOB with 6 listed cells is reported,
    // although all 5 exist.
    void cellsPlayed(std::int64_t positions) {
        std::set<std::int64_t> vobs;
        bool allListed = true;
        for (std::int64_t i = 0; i < cellCount_; ++i) {
            const std::int64_t at = chain_ + positions + 4 * i;
            const std::int64_t vob = field(ifo_, at, 2);
            const std::int64_t cell = field(ifo_, at + 3, 1);
            vobs.insert(vob);
            auto listed = cellsByVOB_.find(vob);
            if (listed == cellsByVOB_.end() || !listed->second.contains(cell)) allListed = false;
        }
        std::int64_t g = 0;
        for (std::int64_t vob : vobs)
            if (auto listed = cellsByVOB_.find(vob); listed != cellsByVOB_.end()) g += std::int64_t(listed->second.size());
        if (g == cellCount_ && allListed) return;
        problem(title_ + " plays " + std::to_string(cellCount_) + " cells but the cell table lists " +
                std::to_string(g) + " for it (players could stop or jump in the wrong place).");
    }

    // Reads one byte per program: the number of the cell that starts it. Entries must begin at 1,
    // rise strictly and stay within the cell count: 1, 4, 7 of 9 cells passes, 1, 4, 4 does not. A
    // chain without programs fails as well. It appends to entries_, so it may run only once per
    // object.
    bool chapterEntriesValid() {
        for (std::int64_t p = 0; p < programs_; ++p) entries_.push_back(field(ifo_, chain_ + programMap_ + p, 1));
        bool sound = !entries_.empty() && entries_.front() == 1;
        for (std::size_t k = 0; sound && k < entries_.size(); ++k) {
            if (entries_[k] < 1 || entries_[k] > cellCount_) sound = false;
            if (k > 0 && entries_[k] <= entries_[k - 1]) sound = false;
        }
        if (sound) return true;
        const std::string list = entries_.empty() ? "" : joined(entries_) + " ";
        problem(title_ + "'s chapters point to cells that are not there or out of order (" + list + "of " +
                std::to_string(cellCount_) + " cells).");
        return false;
    }

    void seamless() {
        std::vector<std::int64_t> faulty;
        for (std::int64_t c = 1; c <= cellCount_; ++c) {
            // The chapters are sound, so every other cell has a chapter start before it.
            if (std::find(entries_.begin(), entries_.end(), c) != entries_.end()) continue;
            // lower_bound finds the first chapter start above c, and the one before it owns the
            // cell: with starts 1, 4, 7, cell 5 finds 7 and steps back to 4. Stepping back is
            // valid because the first entry is 1 and c is at least 2 here.
            const std::int64_t chapterStart = *std::prev(std::lower_bound(entries_.begin(), entries_.end(), c));
            const std::int64_t cell0 = field(ifo_, entryAt(c), 1);
            const std::int64_t start0 = field(ifo_, entryAt(chapterStart), 1);
            // The upper four bits and byte 2 must match the chapter's start, but bit 0x02 must be
            // clear in the cell itself, whatever the start holds. An entry outside the IFO reads
            // as -1, which has that bit set, so the cell counts as faulty.
            const bool same = (cell0 & 0xF0) == (start0 & 0xF0) &&
                              field(ifo_, entryAt(c) + 2, 1) == field(ifo_, entryAt(chapterStart) + 2, 1) &&
                              (cell0 & 0x02) == 0;
            if (!same) faulty.push_back(c);
        }
        if (faulty.empty()) return;
        const bool one = faulty.size() == 1;
        problem(title_ + ": " + (one ? "cell " : "cells ") + joined(faulty) + " inside a chapter do" +
                (one ? "es" : "") +
                " not play on seamlessly from the chapter's start (a pause or a still where none should be).");
    }

    // Cells are numbered from 1 and entries take 24 bytes, so cell 3 lies 48 bytes into the
    // playback table.
    std::int64_t entryAt(std::int64_t cell) const { return chain_ + playback_ + 24 * (cell - 1); }

    std::span<const std::uint8_t> ifo_;
    std::int64_t chain_;
    std::string title_;
    // Held by reference like the report, so both must outlive the chain.
    const std::map<std::int64_t, std::set<std::int64_t>>& cellsByVOB_;
    Report& report_;
    std::int64_t programs_ = 0;
    std::int64_t cellCount_ = 0;
    std::int64_t programMap_ = 0;
    std::int64_t playback_ = 0;
    std::vector<std::int64_t> entries_;
};

} // namespace

std::vector<CellAddress> cellTable(std::span<const std::uint8_t> ifo, std::int64_t tableAt) {
    const std::int64_t p = field(ifo, tableAt, 4);
    const std::int64_t t = p * sector;
    const std::int64_t e = field(ifo, t + 4, 4);
    // e is the offset of the table's last byte, counted from the table's start. One entry after
    // the 8-byte header needs e to be at least 19; requiring t + e inside the file keeps every
    // entry read below in bounds.
    if (p < 1 || e < 9 || t + e >= std::int64_t(ifo.size()) || (e + 1 - 8) < 12) return {};
    std::vector<CellAddress> table;
    // Whole entries only: e = 31 gives 24 / 12 = 2, and leftover bytes are ignored.
    const std::int64_t count = (e + 1 - 8) / 12;
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t b = t + 8 + 12 * k;
        table.push_back({field(ifo, b, 2), field(ifo, b + 2, 1), field(ifo, b + 4, 4), field(ifo, b + 8, 4)});
    }
    return table;
}

void cells(std::span<const std::uint8_t> ifo, std::int64_t tableAt, const VOBRun& run, const NavPacks& nav,
           const std::string& what, Report& report) {
    // A pointer of 0 or one outside the IFO counts as missing; a positive pointer that yields no
    // entries is reported as unreadable instead.
    if (field(ifo, tableAt, 4) < 1) {
        report.problems.push_back("The " + what + " cell table is missing.");
        return;
    }
    const auto table = cellTable(ifo, tableAt);
    if (table.empty()) {
        report.problems.push_back("The " + what + " cell table cannot be read.");
        return;
    }
    std::int64_t wrong = 0;
    for (const CellAddress& c : table)
        if (!cellRight(c, run, nav)) ++wrong;
    if (wrong > 0)
        report.problems.push_back(std::to_string(wrong) + " of the " + std::to_string(table.size()) + " " + what +
                                  " cells do not start where the DVD's tables say.");
}

void titleCells(std::span<const std::uint8_t> ifo, Report& report) {
    const std::int64_t a = field(ifo, IFOLayout::titleCellTable, 4);
    const std::int64_t p = field(ifo, IFOLayout::titleChainTable, 4);
    if (a * sector <= 0 || p * sector <= 0 || std::int64_t(ifo.size()) < p * sector + 8) {
        report.problems.push_back("The title list (VTS_PGCIT) is missing.");
        return;
    }
    std::map<std::int64_t, std::set<std::int64_t>> cellsByVOB;
    // An unreadable cell table leaves this map empty, so each chain with readable cells is then
    // reported as having 0 listed.
    for (const CellAddress& c : cellTable(ifo, IFOLayout::titleCellTable)) cellsByVOB[c.vob].insert(c.cell);

    const std::int64_t table = p * sector;
    const std::int64_t chains = field(ifo, table, 2);
    for (std::int64_t j = 1; j <= chains; ++j) {
        // Each 8-byte entry holds the chain's offset in its second half, relative to the table's
        // start: for j = 2 it is read at table + 20.
        const std::int64_t start = table + field(ifo, table + 8 + 8 * (j - 1) + 4, 4);
        Chain(ifo, start, j, cellsByVOB, report).test();
    }
}

} // namespace tamber::DiscCheck
