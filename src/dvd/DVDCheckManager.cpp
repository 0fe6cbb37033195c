// The tests of the video manager, where every player starts: the IFO identifiers, the disc's
// title table against the title sets on the disc, and the title VOBs of each set numbered
// without gaps. A zeroed manager, one copied from another disc or a renamed VOB plays nowhere.
#include "dvd/DVDCheckDetail.h"
#include "model/Words.h"
#include "udf/DiscSector.h"

#include "dvd/IFOLayout.h"
#include "dvd/VideoTSOrder.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace tamber::DiscCheck {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t sector = discSectorBytes;
constexpr std::int64_t titleEntry = 12;  // one title of the title table

std::string setFile(int n, const std::string& rest) {
    char base[16];
    std::snprintf(base, sizeof base, "VTS_%02d_", n);
    return base + rest;
}

// Where each title set's IFO begins, in sectors from VIDEO_TS.IFO: the files lie one after the
// other in image order.
std::map<int, std::int64_t> setStarts(const fs::path& folder) {
    std::map<int, std::int64_t> starts;
    std::int64_t at = 0;
    for (const ImageFile& f : dvdFileOrder(folder)) {
        const std::string name = f.path.empty() ? "" : f.path.back();
        int n = 0;
        if (name.size() == 12 && name.ends_with("_0.IFO") && std::sscanf(name.c_str(), "VTS_%2d_0.IFO", &n) == 1)
            starts[n] = at;
        at += (f.size + sector - 1) / sector;
    }
    return starts;
}

// The number of titles of a title set: the entries of its part-of-title table; -1 when unreadable.
std::int64_t titlesOfSet(std::span<const std::uint8_t> ifo) {
    const std::int64_t table = field(ifo, IFOLayout::partOfTitleTable, 4);
    if (table < 1) return -1;
    return field(ifo, table * sector, 2);
}

// Chapters of title `ttn` of a set: the entries between its offset and the next one's.
std::int64_t chaptersOfTitle(std::span<const std::uint8_t> ifo, std::int64_t ttn, std::int64_t titles) {
    const std::int64_t table = field(ifo, IFOLayout::partOfTitleTable, 4) * sector;
    const std::int64_t end = field(ifo, table + 4, 4) + 1;
    const std::int64_t start = field(ifo, table + 8 + 4 * (ttn - 1), 4);
    const std::int64_t next = ttn < titles ? field(ifo, table + 8 + 4 * ttn, 4) : end;
    if (start < 0 || next < start) return -1;
    return (next - start) / 4;
}

// `readable`: the title table passed the test of the manager's tables, which says so when not.
void titleTable(std::span<const std::uint8_t> vmg, const fs::path& folder, const std::vector<int>& sets,
                bool readable, Report& report) {
    const std::int64_t declared = field(vmg, IFOLayout::titleSetCount, 2);
    if (declared != std::int64_t(sets.size()))
        report.problems.push_back("VIDEO_TS.IFO names " + plural(declared, "title set") + ", but the disc has " + std::to_string(sets.size()) + ".");
    if (!readable) return;

    const std::int64_t table = field(vmg, IFOLayout::titleSearchTable, 4) * sector;
    const std::int64_t titles = field(vmg, table, 2);

    std::map<int, MappedFile> ifos;
    for (int n : sets)
        if (auto f = MappedFile::open(folder / "VIDEO_TS" / setFile(n, "0.IFO"))) ifos.emplace(n, std::move(*f));
    const std::map<int, std::int64_t> starts = setStarts(folder);
    // Authoring tools that leave room after the manager (dvdauthor keeps 32 sectors for it) say
    // so in its size, and an image made from their folder keeps that room.
    std::map<int, std::int64_t> roomy;
    std::int64_t next = field(vmg, 0x0C, 4) + 1;
    for (const auto& [n, ifo] : ifos) {
        roomy[n] = next;
        next += field(ifo.bytes(), 0x0C, 4) + 1;
    }

    // Every title of every set is listed: a manager copied from another disc lists fewer, and
    // players never reach the others.
    std::map<int, std::int64_t> listed;
    for (std::int64_t j = 1; j <= titles; ++j) ++listed[int(field(vmg, table + 8 + titleEntry * (j - 1) + 6, 1))];
    for (const auto& [n, ifo] : ifos) {
        const std::int64_t has = titlesOfSet(ifo.bytes());
        if (has >= 1 && listed[n] < has)
            report.problems.push_back("VIDEO_TS.IFO lists " + std::to_string(listed[n]) + " of the " +
                                      std::to_string(has) + " titles of title set " + std::to_string(n) +
                                      ", so players never reach the others.");
    }

    for (std::int64_t j = 1; j <= titles; ++j) {
        const std::int64_t entry = table + 8 + titleEntry * (j - 1);
        const std::int64_t chapters = field(vmg, entry + 2, 2);
        const int vts = int(field(vmg, entry + 6, 1));
        const std::int64_t ttn = field(vmg, entry + 7, 1);
        const std::int64_t start = field(vmg, entry + 8, 4);
        const std::string title = "Title " + std::to_string(j) + " of VIDEO_TS.IFO";
        const auto ifo = ifos.find(vts);
        if (ifo == ifos.end()) {
            report.problems.push_back(title + " is in title set " + std::to_string(vts) +
                                      ", which the disc does not have.");
            continue;
        }
        const std::int64_t setTitles = titlesOfSet(ifo->second.bytes());
        if (ttn < 1 || ttn > setTitles) {
            const std::int64_t has = std::max<std::int64_t>(setTitles, 0);
            report.problems.push_back(title + " is title " + std::to_string(ttn) + " of title set " +
                                      std::to_string(vts) + ", which has " + plural(has, "title") + ".");
            continue;
        }
        if (auto at = starts.find(vts); at != starts.end() && at->second != start && roomy[vts] != start)
            report.problems.push_back(title + " starts title set " + std::to_string(vts) + " at sector " +
                                      std::to_string(start) + ", but the set begins at sector " +
                                      std::to_string(at->second) + ".");
        const std::int64_t parts = chaptersOfTitle(ifo->second.bytes(), ttn, setTitles);
        if (parts != chapters)
            report.problems.push_back(title + " has " + std::to_string(chapters) + " chapters, but title set " +
                                      std::to_string(vts) + " gives it " +
                                      std::to_string(std::max<std::int64_t>(parts, 0)) + ".");
    }
}

// A manager or title set with menus names the sector where its menu VOB starts; without the
// file, players find no menus to show.
void menuVOB(std::span<const std::uint8_t> ifo, const std::string& ifoName, const std::string& vobName,
             const std::set<std::string>& names, Report& report) {
    if (field(ifo, IFOLayout::menuVOBStart, 4) < 1 || names.contains(vobName)) return;
    report.problems.push_back(vobName + " is missing, but " + ifoName + " names it for its menus.");
}

} // namespace

bool identified(std::span<const std::uint8_t> ifo, std::string_view id) {
    if (ifo.size() < id.size()) return false;
    return std::equal(id.begin(), id.end(), ifo.begin(), [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
}

void manager(const fs::path& folder, const std::set<std::string>& names, const std::vector<int>& sets,
             Report& report) {
    const fs::path videoTS = folder / "VIDEO_TS";

    // Each IFO says what it is; a backup only stands in for its IFO, so the IFO is what counts.
    for (int n : sets) {
        const std::string name = setFile(n, "0.IFO");
        const auto ifo = MappedFile::open(videoTS / name);
        if (ifo && !identified(ifo->bytes(), "DVDVIDEO-VTS"))
            report.problems.push_back(name + " is not a DVD title set (it does not begin with \"DVDVIDEO-VTS\").");
    }

    // Each set's title VOBs from 1 on without a gap: a player stops reading at the first gap.
    for (int n : sets) {
        int last = 0;
        for (int k = 1; k <= 9; ++k)
            if (names.contains(setFile(n, std::to_string(k) + ".VOB"))) last = k;
        for (int k = 1; k < last; ++k) {
            const std::string name = setFile(n, std::to_string(k) + ".VOB");
            if (names.contains(name) || (n == 1 && k == 1)) continue;  // the first set's first is required anyway
            report.problems.push_back(name + " is missing, so players never reach " +
                                      setFile(n, std::to_string(last) + ".VOB") + ".");
        }
    }

    // The video manager and its title table.
    const auto vmg = MappedFile::open(videoTS / "VIDEO_TS.IFO");
    if (vmg && !identified(vmg->bytes(), "DVDVIDEO-VMG")) {
        report.problems.push_back("VIDEO_TS.IFO is not a DVD video manager (it does not begin with "
                                  "\"DVDVIDEO-VMG\"), so no player can start the disc.");
        return;
    }
    if (vmg) {
        const auto unreadable = tables(vmg->bytes(), "VIDEO_TS.IFO", true, report);
        titleTable(vmg->bytes(), folder, sets, !unreadable.contains(IFOLayout::titleSearchTable), report);
    }

    // Each menu VOB that an IFO names is there.
    if (vmg) menuVOB(vmg->bytes(), "VIDEO_TS.IFO", "VIDEO_TS.VOB", names, report);
    for (int n : sets)
        if (const auto ifo = MappedFile::open(videoTS / setFile(n, "0.IFO")))
            menuVOB(ifo->bytes(), setFile(n, "0.IFO"), setFile(n, "0.VOB"), names, report);
}

} // namespace tamber::DiscCheck
