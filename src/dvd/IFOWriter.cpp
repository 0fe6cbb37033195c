#include "dvd/IFOWriter.h"
#include "udf/DiscSector.h"

#include "dvd/IFOLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tamber {

namespace {

constexpr size_t sectorSize = discSectorBytes;

void time(ByteWriter& w, double seconds, bool pal) {
    auto t = dvdTime(seconds, pal);
    w.bytes(t.data(), t.size());
}

int sectorCount(const Bytes& table) { return int(table.size() / sectorSize); }

// Audio stream control: the first a streams present, each mapped to itself.
void audioControl(ByteWriter& w, const DVDPGC& chain) {
    int streams = chain.audioStreams.value_or(chain.audio ? 1 : 0);
    for (int i = 0; i < 8; ++i) {
        w.u8(i < streams ? 0x80 | i : 0);
        w.u8(0);
    }
}

// Sub-picture stream control: subtitle streams map to themselves in every display mode; a
// menu's highlight stream is stream 0, with stream 1 for letterbox when it has one.
void subpictureControl(ByteWriter& w, const DVDPGC& chain) {
    size_t start = w.size();
    if (chain.subtitleStreams >= 1) {
        for (int i = 0; i < std::min(chain.subtitleStreams, 32); ++i) {
            w.u8(0x80 | i);
            w.u8(i);
            w.u8(i);
            w.u8(i);
        }
    } else if (chain.subpicture) {
        w.u32(chain.subpictureLetterbox ? 0x80000100 : 0x80000000);
    }
    w.pad(start + 32 * 4);
}

void cellPlayback(ByteWriter& w, const DVDCell& cell, bool firstCell, bool pal) {
    int category = cell.firstOfVOB ? 0x02 : (firstCell ? 0x00 : 0x08);
    w.u8(category);
    w.u8(0);
    w.u8(cell.still);
    w.u8(0); // no cell command
    time(w, cell.seconds, pal);
    w.u32(cell.first);
    w.u32(0); // first interleaved unit end
    w.u32(cell.lastVOBU);
    w.u32(cell.last);
}

// A table whose entries are reached through a list of 4-byte offsets from the table's start:
// count (2), 0 (2), end address (4), the offsets, then the entries.
Bytes offsetTable(const std::vector<Bytes>& entries) {
    ByteWriter w;
    w.u16(std::int64_t(entries.size()));
    w.u16(0);
    w.u32(0);
    size_t offset = 8 + 4 * entries.size();
    for (const auto& e : entries) {
        w.u32(std::int64_t(offset));
        offset += e.size();
    }
    for (const auto& e : entries) w.bytes(e);
    w.set32(4, std::int64_t(w.size()) - 1);
    return w.data;
}

// One language unit ("en") holding the domain's chain table.
Bytes languageUnitTable(const std::vector<DVDPGC>& chains, bool pal, std::uint8_t existence) {
    ByteWriter w;
    w.u16(1);
    w.u16(0);
    w.u32(0);
    w.ascii("en", 2);
    w.u8(0);
    w.u8(existence);
    w.u32(0x10);
    w.bytes(IFOWriter::pgcTable(chains, pal));
    w.set32(4, std::int64_t(w.size()) - 1);
    return w.data;
}

// Title i is chain i of the title set; each part j is program j of that chain.
Bytes partOfTitleTable(const std::vector<DVDPGC>& titles) {
    std::vector<Bytes> entries;
    for (size_t i = 0; i < titles.size(); ++i) {
        int parts = std::max(titles[i].chapters.value_or(int(titles[i].programs.size())), 1);
        ByteWriter e;
        for (int j = 1; j <= parts; ++j) {
            e.u16(std::int64_t(i + 1));
            e.u16(j);
        }
        entries.push_back(e.data);
    }
    return offsetTable(entries);
}

// Longest time a map can describe: 2,048 entries of the largest unit its byte holds.
constexpr double longestMappedTime = 255.0 * 2048;

// The smallest whole time unit (at least 2 once one second is too fine) that keeps the map
// within 2,048 entries.
int timeUnit(double lastStart) {
    if (lastStart <= 2048) return 1;
    int unit = std::max(2, int(std::ceil(lastStart / 2048)));
    while (unit > 2 && lastStart / (unit - 1) <= 2048) --unit;
    while (lastStart / unit > 2048) ++unit;
    return unit;
}

// Each entry is the VOBU playing at that multiple of the unit. VOBUs come in playback order,
// so their start times rise and one forward scan finds them all.
Bytes timeMap(const std::vector<IFOWriter::VOBUTime>& vobus) {
    // A broken time stamp must not turn into an unbounded map.
    double lastStart = vobus.empty() ? 0 : vobus.back().seconds;
    if (!std::isfinite(lastStart) || lastStart < 0) lastStart = 0;
    lastStart = std::min(lastStart, longestMappedTime);
    int unit = timeUnit(lastStart);
    int entries = vobus.empty() ? 0 : int(lastStart / unit);
    ByteWriter w;
    w.u8(unit);
    w.u8(0);
    w.u16(entries);
    size_t playing = 0;
    for (int j = 1; j <= entries; ++j) {
        double at = double(j) * unit + 0.001;
        while (playing + 1 < vobus.size() && vobus[playing + 1].seconds <= at) ++playing;
        w.u32(vobus[playing].sector);
    }
    return w.data;
}

Bytes timeMapTable(const std::vector<std::vector<IFOWriter::VOBUTime>>& titles) {
    std::vector<Bytes> entries;
    for (const auto& vobus : titles) entries.push_back(timeMap(vobus));
    return offsetTable(entries);
}

// The attribute block shared by a VTSI_MAT (at 0x100) and a VTS_ATRT record (at 0x008):
// menu video, one "en" menu sound, the menu sub-picture, then the title streams.
Bytes domainAttributes(const DVDAttributes& menu, bool menuHasSPU, const DVDAttributes& title) {
    ByteWriter w;
    w.bytes(menu.video());
    w.u16(1);
    w.bytes(menu.audio({.lang = "en"}));
    w.pad(0x54);
    w.u16(menuHasSPU ? 1 : 0);
    if (menuHasSPU) w.bytes(menu.subpicture());
    w.pad(0x100);
    w.bytes(title.video());
    auto streams = title.titleStreams();
    w.bytes(streams.audio);
    w.pad(0x154);
    w.bytes(streams.subs);
    w.pad(0x216);
    return w.data;
}

} // namespace

Bytes IFOWriter::sectors(Bytes bytes) {
    ByteWriter w{std::move(bytes)};
    w.align(sectorSize);
    return w.data;
}

Bytes IFOWriter::pgc(const DVDPGC& chain, bool pal) {
    const size_t programs = chain.programs.size();
    const size_t cells = chain.cells.size();
    double seconds = 0;
    for (const auto& cell : chain.cells) seconds += cell.seconds;

    ByteWriter w;
    w.u16(0);
    w.u8(std::int64_t(programs));
    w.u8(std::int64_t(cells));
    time(w, seconds, pal);
    w.u32(0); // prohibited user operations
    audioControl(w, chain);
    subpictureControl(w, chain);
    w.u16(0); // next, previous, go-up chains
    w.u16(0);
    w.u16(0);
    w.u8(0); // playback mode
    w.u8(0); // still time
    for (auto colour : chain.palette) w.u32(colour);
    w.u16(size_t(IFOLayout::chainHeaderSize));
    w.zeros(6); // program map and cell table offsets, patched below

    size_t commands = chain.pre.size() + chain.post.size();
    w.u16(std::int64_t(chain.pre.size()));
    w.u16(std::int64_t(chain.post.size()));
    w.u16(0);
    w.u16(std::int64_t(8 * commands + 7));
    for (const auto& c : chain.pre) w.bytes(c.data(), c.size());
    for (const auto& c : chain.post) w.bytes(c.data(), c.size());
    if (programs == 0) return w.data;

    w.set16(IFOLayout::chainProgramMap, std::int64_t(w.size()));
    for (int entryCell : chain.programs) w.u8(entryCell);
    w.align(2);
    w.set16(IFOLayout::chainCellPlayback, std::int64_t(w.size()));
    for (size_t i = 0; i < cells; ++i) cellPlayback(w, chain.cells[i], i == 0, pal);
    w.set16(IFOLayout::chainCellPositions, std::int64_t(w.size()));
    for (const auto& cell : chain.cells) {
        w.u16(cell.vobID);
        w.u8(0);
        w.u8(cell.cellID);
    }
    return w.data;
}

Bytes IFOWriter::pgcTable(const std::vector<DVDPGC>& chains, bool pal) {
    std::vector<Bytes> bodies;
    for (const auto& chain : chains) bodies.push_back(pgc(chain, pal));

    ByteWriter w;
    w.u16(std::int64_t(chains.size()));
    w.u16(0);
    w.u32(0);
    size_t offset = 8 + 8 * chains.size();
    for (size_t i = 0; i < chains.size(); ++i) {
        w.u8(chains[i].entry);
        w.zeros(3);
        w.u32(std::int64_t(offset));
        offset += bodies[i].size();
    }
    for (const auto& body : bodies) w.bytes(body);
    w.set32(4, std::int64_t(w.size()) - 1);
    return w.data;
}

Bytes IFOWriter::cellAddressTable(std::vector<DVDCell> cells) {
    std::stable_sort(cells.begin(), cells.end(), [](const DVDCell& a, const DVDCell& b) {
        return a.vobID != b.vobID ? a.vobID < b.vobID : a.cellID < b.cellID;
    });
    int vobs = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (i == 0 || cells[i].vobID != cells[i - 1].vobID) ++vobs;

    ByteWriter w;
    w.u16(vobs);
    w.u16(0);
    w.u32(std::int64_t(12 * cells.size() + 7));
    for (const auto& cell : cells) {
        w.u16(cell.vobID);
        w.u8(cell.cellID);
        w.u8(0);
        w.u32(cell.first);
        w.u32(cell.last);
    }
    return w.data;
}

Bytes IFOWriter::vobuMap(const std::vector<int>& vobus) {
    ByteWriter w;
    w.u32(std::int64_t(4 * vobus.size() + 3));
    for (int sector : vobus) w.u32(sector);
    return w.data;
}

Bytes IFOWriter::vtsIFO(const TitleSet& set) {
    const bool pal = set.attrs.pal;
    const bool hasMenus = !set.menus.empty();
    const bool hasMenuCells = hasMenus && !set.menuCells.empty();

    // The tables in their order on disc, each in whole sectors, with their start sectors.
    struct Placed {
        size_t matOffset;
        Bytes bytes;
    };
    std::vector<Placed> tables;
    tables.push_back({IFOLayout::partOfTitleTable, sectors(partOfTitleTable(set.titles))});
    tables.push_back({IFOLayout::titleChainTable, sectors(pgcTable(set.titles, pal))});
    if (hasMenus) tables.push_back({IFOLayout::menuChainTable, sectors(languageUnitTable(set.menus, pal, 0x80))});
    tables.push_back({IFOLayout::timeMapTable, sectors(timeMapTable(set.titleVOBUTimes))});
    if (hasMenuCells) {
        tables.push_back({IFOLayout::menuCellTable, sectors(cellAddressTable(set.menuCells))});
        tables.push_back({IFOLayout::menuVOBUMap, sectors(vobuMap(set.menuVOBUs))});
    }
    tables.push_back({IFOLayout::titleCellTable, sectors(cellAddressTable(set.titleCells))});
    tables.push_back({IFOLayout::titleVOBUMap, sectors(vobuMap(set.titleVOBUs))});

    int ifoSectors = 1 + set.ifoPad;
    for (const auto& t : tables) ifoSectors += sectorCount(t.bytes);

    // The VTSI_MAT.
    ByteWriter w;
    w.ascii("DVDVIDEO-VTS", 12);
    w.u32(std::int64_t(set.menuSectors) + 2LL * ifoSectors + set.titleSectors - 1);
    w.zeros(12);
    w.u32(ifoSectors - 1);
    w.u16(0x0011);
    w.u32(0); // category
    w.pad(0x080);
    w.u32(0x3FF);
    w.pad(0x0C0);
    w.u32(hasMenuCells ? ifoSectors : 0);
    w.u32(std::int64_t(ifoSectors) + set.menuSectors);
    w.pad(0x100);
    w.bytes(domainAttributes(set.attrs, set.menuHasSPU, set.titleAttrs.value_or(set.attrs)));
    w.pad(sectorSize);

    // The tables, each start sector entered in the VTSI_MAT.
    for (const auto& t : tables) {
        w.set32(t.matOffset, std::int64_t(w.size() / sectorSize));
        w.bytes(t.bytes);
    }
    w.zeros(size_t(std::max(set.ifoPad, 0)) * sectorSize);
    return w.data;
}

Bytes IFOWriter::vmgIFO(const std::vector<Title>& titles, const std::vector<VTSInfo>& titleSets,
                        std::optional<int> firstStart, const DVDProgram& firstPlay,
                        const std::vector<DVDPGC>& managerPGCs) {
    const DVDAttributes& firstTitle = titleSets.front().title;
    const bool pal = firstTitle.pal;
    DVDPGC firstPlayChain;
    firstPlayChain.pre = firstPlay;
    const Bytes firstPlayBytes = pgc(firstPlayChain, pal);

    // Sizes of the parts, so that the title-set start sectors can be written.
    std::vector<Bytes> attributes;
    for (const auto& vts : titleSets) {
        ByteWriter record;
        record.u32(0x21D);
        record.u32(0);
        record.bytes(domainAttributes(vts.menu, vts.menuHasSPU, vts.title));
        attributes.push_back(record.data);
    }
    const Bytes attributeTable = sectors(offsetTable(attributes));
    const Bytes menuTable = managerPGCs.empty() ? Bytes{} : sectors(languageUnitTable(managerPGCs, pal, 0x00));
    const int headSectors = int((0x400 + firstPlayBytes.size() + sectorSize - 1) / sectorSize);
    const int titleTableSectors = int((8 + 12 * titles.size() + sectorSize - 1) / sectorSize);
    const int ifoSectors = headSectors + titleTableSectors + sectorCount(attributeTable) + sectorCount(menuTable);

    std::vector<std::int64_t> setStarts;
    std::int64_t start = firstStart.value_or(2 * ifoSectors);
    for (const auto& vts : titleSets) {
        setStarts.push_back(start);
        start += vts.sectors;
    }

    // The VMGI_MAT and the First Play chain.
    ByteWriter w;
    w.ascii("DVDVIDEO-VMG", 12);
    w.u32(2 * ifoSectors - 1);
    w.zeros(12);
    w.u32(ifoSectors - 1);
    w.u16(0x0011);
    w.u32(0); // category
    w.u16(1); // volumes
    w.u16(1); // this volume
    w.u8(1);  // side
    w.pad(0x03E);
    w.u16(std::int64_t(titleSets.size()));
    w.ascii("TAMBER", 32, ' ');
    w.pad(0x080);
    w.u32(std::int64_t(0x400 + firstPlayBytes.size() - 1));
    w.u32(0x400);
    w.pad(0x0C0);
    w.u32(0); // manager menu VOB
    w.u32(headSectors);
    w.u32(managerPGCs.empty() ? 0 : headSectors + titleTableSectors + sectorCount(attributeTable));
    w.u32(0); // parental management
    w.u32(headSectors + titleTableSectors);
    w.pad(0x100);
    w.bytes(firstTitle.video());
    w.pad(0x400);
    w.bytes(firstPlayBytes);
    w.align(sectorSize);

    // TT_SRPT, VTS_ATRT and the manager menus.
    ByteWriter titleTable;
    titleTable.u16(std::int64_t(titles.size()));
    titleTable.u16(0);
    titleTable.u32(std::int64_t(12 * titles.size() + 7));
    for (const auto& title : titles) {
        size_t set = size_t(std::clamp(title.vts, 1, int(titleSets.size())) - 1);
        titleTable.u8(0x1C);
        titleTable.u8(1); // angles
        titleTable.u16(title.chapters);
        titleTable.u16(0); // parental mask
        titleTable.u8(title.vts);
        titleTable.u8(title.vtsTitle);
        titleTable.u32(setStarts[set]);
    }
    w.bytes(sectors(titleTable.data));
    w.bytes(attributeTable);
    w.bytes(menuTable);
    return w.data;
}

} // namespace tamber
