/*
 * Fills the navigation pack of one VOBU with its playback data (PCI: times and buttons) and its
 * search data (DSI: clock, distances to other VOBUs, first audio and sub-picture packs). fillNav()
 * locates the two areas, clears them and writes them anew, calling writeButtons() when the cell
 * has buttons and writeSearch() for the distances. Since these look at other VOBUs of the cell,
 * the pack positions and times of the whole stream must be final before the first call.
 */
#include "dvd/NavPack.h"

#include "model/ByteWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tamber {

namespace {

constexpr std::size_t pciSize = 979;
constexpr std::size_t dsiSize = 1017;
// Stands in a search field when no VOBU of the cell fits; real distances carry the top bit from
// found instead.
constexpr std::uint32_t noVOBU = 0x3FFFFFFF;
constexpr std::uint32_t found = 0x80000000;

// Search intervals in half-seconds, in the order of their fields.
constexpr std::array<int, 19> forwardIntervals = {240, 120, 60, 20, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
constexpr std::array<int, 19> backwardIntervals = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 60, 120, 240};

void put32(std::uint8_t* p, std::int64_t v) {
    for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(std::uint64_t(v) >> (24 - 8 * k));
}

void put16(std::uint8_t* p, std::int64_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}

struct DataStarts {
    std::size_t pci = 0x2D;
    std::size_t dsi = 0x407;
};

// The data of the first two private-stream-2 packets, after their sub-stream byte.
DataStarts locate(const std::uint8_t* pack) {
    DataStarts standard, at;
    int seen = 0;
    // The low three bits of byte 13 count the stuffing bytes after the 14-byte pack header.
    std::size_t offset = 14 + (pack[13] & 7);
    while (offset + 6 <= 2047 && seen < 2) {
        // Seven bytes are skipped: start code, packet length and sub-stream byte.
        if (pack[offset + 3] == 0xBF) (seen++ == 0 ? at.pci : at.dsi) = offset + 7;
        offset += 6 + ((std::size_t(pack[offset + 4]) << 8) | pack[offset + 5]);
    }
    // Overlapping areas, or a DSI running past the pack, bring back the standard offsets, where
    // 0x407 + 1017 ends exactly at 2048.
    if (at.dsi < at.pci + pciSize || at.dsi + dsiSize > 2048) return standard;
    return at;
}

void writeButtons(std::uint8_t* pci, const Highlight& h, std::size_t i, const VOBStream& s, const CellPlan& cell) {
    const auto& v = s.vobus;
    std::vector<const std::vector<Highlight::Button>*> groups = {&h.buttons};
    if (h.letterbox) groups.push_back(&*h.letterbox);
    std::size_t perGroup = groups.size() == 2 ? 18 : 36;
    std::size_t count = std::min(h.buttons.size(), perGroup);

    // The cell's first VOBU announces the highlight as new, the later ones as unchanged; the times
    // below span the whole cell and are the same in each.
    put16(pci + 0x60, i == cell.vobuRange.lower ? 1 : 2);
    put32(pci + 0x62, v[cell.vobuRange.lower].sptm);
    put32(pci + 0x66, v[cell.vobuRange.upper - 1].eptm);
    put32(pci + 0x6A, v[cell.vobuRange.upper - 1].eptm);
    // h.wide matters only when there is no letterbox group.
    put16(pci + 0x6E, groups.size() == 2 ? 0x2120 : (h.wide ? 0x1100 : 0x1000));
    pci[0x71] = std::uint8_t(count);
    pci[0x72] = std::uint8_t(count);
    for (int set = 0; set < 3; ++set) {
        put32(pci + 0x76 + 8 * set, h.selectColor);
        put32(pci + 0x7A + 8 * set, h.activeColor);
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& buttons = *groups[g];
        for (std::size_t k = 0; k < std::min(buttons.size(), perGroup); ++k) {
            const auto& b = buttons[k];
            // Each entry takes 18 bytes and a group starts every 18 entries, so the letterbox
            // group begins 324 bytes in, however few buttons the first has. A single group may run
            // on through all 36 entries.
            std::uint8_t* e = pci + 0x8E + 18 * (18 * g + k);
            const auto& r = b.rect;
            // Two 10-bit coordinates share three bytes with the flag bits: x0 = 100 and x1 = 300
            // give 46 41 2C.
            e[0] = std::uint8_t(0x40 | ((r.x0 >> 4) & 0x3F));
            e[1] = std::uint8_t(((r.x0 & 0x0F) << 4) | ((r.x1 >> 8) & 3));
            e[2] = std::uint8_t(r.x1 & 0xFF);
            e[3] = std::uint8_t((r.y0 >> 4) & 0x3F);
            e[4] = std::uint8_t(((r.y0 & 0x0F) << 4) | ((r.y1 >> 8) & 3));
            e[5] = std::uint8_t(r.y1 & 0xFF);
            e[6] = std::uint8_t(b.up);
            e[7] = std::uint8_t(b.down);
            e[8] = std::uint8_t(b.left);
            e[9] = std::uint8_t(b.right);
            std::memcpy(e + 10, b.command.data(), b.command.size());
        }
    }
}

void writeSearch(std::uint8_t* dsi, const VOBStream& s, std::size_t i, const CellPlan& cell) {
    const auto& v = s.vobus;
    const auto& me = v[i];
    std::size_t lower = cell.vobuRange.lower, upper = cell.vobuRange.upper;

    std::size_t j = i + 1;
    // Walking from the shortest interval to the longest lets j move only forwards. Each field gets
    // the first VOBU at or after its target: with starts at 0, 36000 and 72000, half a second
    // (45000 ticks) from 0 picks the third.
    for (int n = int(forwardIntervals.size()) - 1; n >= 0; --n) {
        std::int64_t target = me.sptm + std::int64_t(forwardIntervals[std::size_t(n)]) * 45000;
        while (j < upper && v[j].sptm < target) ++j;
        put32(dsi + 0xEE + 4 * n, j < upper ? ((v[j].pack - me.pack) | found) : noVOBU);
    }
    // Signed, so that k can step below VOBU 0 when the cell starts there.
    std::ptrdiff_t k = std::ptrdiff_t(i) - 1;
    for (std::size_t n = 0; n < backwardIntervals.size(); ++n) {
        std::int64_t target = me.sptm - std::int64_t(backwardIntervals[n]) * 45000;
        while (k >= std::ptrdiff_t(lower) && v[std::size_t(k)].sptm > target) --k;
        // Backward distances are stored as positive pack counts too, here to the last VOBU at or
        // before the target.
        put32(dsi + 0x142 + 4 * n, k >= std::ptrdiff_t(lower) ? ((me.pack - v[std::size_t(k)].pack) | found) : noVOBU);
    }

    // The direct neighbours ignore time, but still stop at the cell's edges.
    std::int64_t next = i + 1 < upper ? ((v[i + 1].pack - me.pack) | found) : noVOBU;
    std::int64_t previous = i > lower ? ((me.pack - v[i - 1].pack) | found) : noVOBU;
    put32(dsi + 0xEA, next);
    put32(dsi + 0x13A, next);
    put32(dsi + 0x13E, previous);
    put32(dsi + 0x18E, previous);
}

} // namespace

void fillNav(std::uint8_t* pack, const VOBStream& stream, std::size_t i, std::int64_t base, const CellPlan& cell,
             bool pal) {
    const auto& v = stream.vobus;
    const VOBU& me = v[i];
    // The packet headers must already be in the pack, because locate() reads them; i must lie
    // within the cell's range.
    DataStarts at = locate(pack);
    std::uint8_t* pci = pack + at.pci;
    std::uint8_t* dsi = pack + at.dsi;
    // Fields not written below stay zero, which the reference ends and sub-picture entries rely
    // on.
    std::memset(pci, 0, pciSize);
    std::memset(dsi, 0, dsiSize);

    std::int64_t lbn = base + me.pack;
    // Elapsed time counts from the cell's first VOBU, not from the start of the stream.
    auto elapsed = dvdTime(double(me.sptm - v[cell.vobuRange.lower].sptm) / 90000.0, pal);

    put32(pci + 0x00, lbn);
    put32(pci + 0x0C, me.sptm);
    put32(pci + 0x10, me.eptm);
    put32(pci + 0x14, me.seqEnd ? me.eptm : 0);
    std::memcpy(pci + 0x18, elapsed.data(), 4);
    if (cell.highlight && !cell.highlight->buttons.empty()) writeButtons(pci, *cell.highlight, i, stream, cell);

    put32(dsi + 0x00, me.scr);
    put32(dsi + 0x04, lbn);
    // Counted from this pack, so a VOBU of 120 packs stores 119 as its last one.
    put32(dsi + 0x08, me.packs - 1);
    for (std::size_t k = 0; k < me.refEnds.size() && k < 3; ++k)
        put32(dsi + 0x0C + 4 * k, std::min(me.packs - 1, me.refEnds[k]));
    put16(dsi + 0x18, stream.vobID);
    dsi[0x1B] = std::uint8_t(cell.cellID);
    std::memcpy(dsi + 0x1C, elapsed.data(), 4);
    // These two times span the whole stream, not just the cell.
    put32(dsi + 0x2C, v.front().sptm);
    put32(dsi + 0x30, v.back().eptm);
    writeSearch(dsi, stream, i, cell);
    for (int a = 0; a < 8; ++a) {
        auto first = me.audioFirst.find(a);
        // An audio stream without a pack in this VOBU needs the explicit mark 0x3FFF, as zero
        // would read as a distance.
        put16(dsi + 0x192 + 2 * a, first != me.audioFirst.end() ? (first->second & 0x1FFF) : 0x3FFF);
    }
    for (const auto& [s, first] : me.spuFirst)
        if (s >= 0 && s < 32) put32(dsi + 0x1A2 + 4 * s, first);
}

} // namespace tamber
