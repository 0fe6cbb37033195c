// The table pointers of an IFO, read the way libdvdread reads them when a player opens the disc:
// each is a sector number inside the IFO, and the table it points to must lie inside the file
// with its own header (entry count, end address, offsets of its parts) fitting inside the table.
// A table that cannot be read this way makes the player refuse the disc, crash, or lose its menus.
#include "dvd/DVDCheckDetail.h"
#include "udf/DiscSector.h"

#include "dvd/IFOLayout.h"

namespace tamber::DiscCheck {

namespace {

constexpr std::int64_t sector = discSectorBytes;

// The bytes of one table: from where its pointer leads to the end of the IFO.
struct Table {
    std::span<const std::uint8_t> bytes;
    std::int64_t at(std::int64_t offset, std::int64_t count) const { return field(bytes, offset, count); }
    Table from(std::int64_t offset) const { return Table{bytes.subspan(std::size_t(offset))}; }
    // The table's bytes as its header gives them (its end address is that of its last byte)
    // lie inside the file.
    bool endsInside(std::int64_t endAddressAt, std::int64_t headerBytes) const {
        const std::int64_t last = at(endAddressAt, 4);
        return last >= headerBytes - 1 && last < std::int64_t(bytes.size());
    }
};

// A table of `count` offsets (4 bytes each from `first`), each to a part of at least `part`
// bytes that ends by the table's last byte.
bool partsInside(const Table& t, std::int64_t count, std::int64_t first, std::int64_t step, std::int64_t part,
                 std::int64_t last) {
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t offset = t.at(first + step * i, 4);
        if (offset < 0 || offset + part > last + 1) return false;
    }
    return true;
}

// The disc's titles: 1 to 99 of 12 bytes each.
bool titleSearch(const Table& t) {
    const std::int64_t titles = t.at(0, 2);
    return t.endsInside(4, 8) && titles >= 1 && titles <= 99 && 8 + 12 * titles <= t.at(4, 4) + 1;
}

// The titles' or one language's menus' program chains, each with its 236-byte header inside
// the table.
bool chains(const Table& t) {
    const std::int64_t count = t.at(0, 2), last = t.at(4, 4);
    return t.endsInside(4, 8) && count >= 1 && count < 10000 && 8 + 8 * count <= last + 1 &&
           partsInside(t, count, 12, 8, IFOLayout::chainHeaderSize, last);
}

// Language units, each leading to its table of menu program chains.
bool menuUnits(const Table& t) {
    const std::int64_t units = t.at(0, 2), last = t.at(4, 4);
    if (!t.endsInside(4, 8) || units < 1 || units > 99 || 8 + 8 * units > last + 1) return false;
    for (std::int64_t u = 0; u < units; ++u) {
        const std::int64_t unit = t.at(8 + 8 * u + 4, 4);
        if (unit < 8 + 8 * units || unit > last || !chains(t.from(unit))) return false;
    }
    return true;
}

bool parental(const Table& t) {
    const std::int64_t countries = t.at(0, 2), sets = t.at(2, 2);
    return t.endsInside(4, 8) && countries >= 1 && countries < 100 && sets >= 1 && sets < 100 &&
           8 + 8 * countries <= t.at(4, 4) + 1;
}

// One record of at least 356 bytes per title set.
bool setAttributes(const Table& t) {
    constexpr std::int64_t record = 356;
    const std::int64_t sets = t.at(0, 2), last = t.at(4, 4);
    return t.endsInside(4, 8) && sets >= 1 && sets < 100 && 8 + sets * (4 + record) <= last + 1 &&
           partsInside(t, sets, 8, 4, record, last);
}

bool textData(const Table& t) { return t.endsInside(16, 20); }

bool cellAddresses(const Table& t) { return t.endsInside(4, 8); }

bool vobuMap(const Table& t) { return t.endsInside(0, 4); }

// The chapters of each title: 1 to 99 titles, each with its offset inside the table.
bool chapters(const Table& t) {
    const std::int64_t titles = t.at(0, 2), last = t.at(4, 4);
    return t.endsInside(4, 8) && titles >= 1 && titles < 100 && 8 + 4 * titles <= last + 1 &&
           partsInside(t, titles, 8, 4, 4, last);
}

// One time map per title, each with its entries inside the table.
bool timeMaps(const Table& t) {
    const std::int64_t maps = t.at(0, 2), last = t.at(4, 4);
    if (!t.endsInside(4, 8) || 8 + 4 * maps > last + 1) return false;
    for (std::int64_t m = 0; m < maps; ++m) {
        const std::int64_t map = t.at(8 + 4 * m, 4);
        if (map < 0 || map + 4 > last + 1 || map + 4 + 4 * t.at(map + 2, 2) > last + 1) return false;
    }
    return true;
}

enum class Need { always, withMenus, never };

struct Pointer {
    std::int64_t at;
    const char* what;
    Need need;
    bool (*readable)(const Table&);
};

// The manager's pointers; the title table goes by its plain name, as in the check's other
// sentences about it.
constexpr Pointer managerPointers[] = {
    {IFOLayout::titleSearchTable, "title table", Need::always, titleSearch},
    {IFOLayout::managerMenuChainTable, "menu table (VMGM_PGCI_UT)", Need::withMenus, menuUnits},
    {0x0CC, "parental management table (PTL_MAIT)", Need::never, parental},
    {0x0D0, "title set attribute table (VTS_ATRT)", Need::always, setAttributes},
    {0x0D4, "text data table (TXTDT_MGI)", Need::never, textData},
    {0x0D8, "menu cell table (VMGM_C_ADT)", Need::withMenus, cellAddresses},
    {0x0DC, "menu VOBU address map (VMGM_VOBU_ADMAP)", Need::withMenus, vobuMap},
};

constexpr Pointer titleSetPointers[] = {
    {IFOLayout::partOfTitleTable, "chapter table (VTS_PTT_SRPT)", Need::always, chapters},
    {IFOLayout::titleChainTable, "title list (VTS_PGCIT)", Need::always, chains},
    {IFOLayout::menuChainTable, "menu table (VTSM_PGCI_UT)", Need::withMenus, menuUnits},
    {IFOLayout::timeMapTable, "time map table (VTS_TMAPTI)", Need::never, timeMaps},
    {IFOLayout::menuCellTable, "menu cell table (VTSM_C_ADT)", Need::withMenus, cellAddresses},
    {IFOLayout::menuVOBUMap, "menu VOBU address map (VTSM_VOBU_ADMAP)", Need::withMenus, vobuMap},
    {IFOLayout::titleCellTable, "video cell table (VTS_C_ADT)", Need::always, cellAddresses},
    {IFOLayout::titleVOBUMap, "video VOBU address map (VTS_VOBU_ADMAP)", Need::always, vobuMap},
};

} // namespace

std::set<std::int64_t> tables(std::span<const std::uint8_t> ifo, const std::string& name, bool manager,
                              Report& report) {
    // A manager or title set with a menu VOB plays its menus from these tables.
    const bool menus = field(ifo, IFOLayout::menuVOBStart, 4) > 0;
    const std::span<const Pointer> pointers = manager ? std::span<const Pointer>(managerPointers)
                                                      : std::span<const Pointer>(titleSetPointers);
    std::set<std::int64_t> unreadable;
    for (const Pointer& p : pointers) {
        const std::int64_t start = field(ifo, p.at, 4);
        const bool needed = p.need == Need::always || (p.need == Need::withMenus && menus);
        if (start == 0 && !needed) continue;
        const std::int64_t at = start * sector;
        const bool inside = start > 0 && at < std::int64_t(ifo.size());
        if (inside && p.readable(Table{ifo}.from(at))) continue;
        unreadable.insert(p.at);
        report.problems.push_back(name + " has no " + p.what + " a player can read.");
    }
    return unreadable;
}

} // namespace tamber::DiscCheck
