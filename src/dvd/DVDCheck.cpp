// The DVD branch of the disc check: the required files and their backups, the video manager,
// then each title set's VOBs and IFO, then the layer break of a DVD-9.
#include "encode/BuildContext.h"

#include "dvd/IFOLayout.h"
#include "dvd/DVDCheckDetail.h"
#include "dvd/DVDLayerBreak.h"
#include "platform/FileReader.h"
#include "platform/MappedFile.h"
#include "udf/ImageCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace tamber::DiscCheck {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t oneGiB = 1073741824;
const std::string stage = "Checking the disc";

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// "VTS_nn_" + rest, with n in two digits.
std::string setFile(int n, const std::string& rest) {
    char base[16];
    std::snprintf(base, sizeof base, "VTS_%02d_", n);
    return base + rest;
}

void compareBackups(const fs::path& videoTS, const std::set<std::string>& names, Report& report) {
    for (const std::string& ifo : names) {
        if (!ifo.ends_with(".IFO")) continue;
        const std::string backup = ifo.substr(0, ifo.size() - 3) + "BUP";
        const auto a = MappedFile::open(videoTS / ifo);
        const auto b = MappedFile::open(videoTS / backup);
        if (!a && !b) continue;
        if (a && b && std::ranges::equal(a->bytes(), b->bytes())) continue;
        report.problems.push_back(backup + " is not the same as " + ifo + ".");
    }
}

struct Totals {
    std::int64_t videoPacks = 0;
    std::int64_t menuPacks = 0;
    std::int64_t sectors = 0;
};

// The VOB file's windows, as the pack scan reads them, to the image's copy of it: the scan reads
// every byte of the file in order, so the image check need not read the file again.
VOBRun::Seen compared(UDFImage::ImageCopies* copies, const std::string& name) {
    if (!copies) return nullptr;
    return [copies, path = "VIDEO_TS/" + name](std::int64_t offset, std::span<const std::uint8_t> bytes) {
        copies->compare(path, offset, bytes);
    };
}

// One title set: its VOB runs, their packs, its IFO's cell tables and title chains. Returns the
// set's title cell starts, or none when its IFO cannot be read.
std::optional<std::vector<std::int64_t>> titleSet(const fs::path& videoTS, const std::set<std::string>& names, int n,
                                                  const std::string& suffix, std::int64_t window,
                                                  UDFImage::ImageCopies* copies, Totals& totals, Report& report) {
    VOBRun titles(window);
    bool anyTitleVOB = false;
    for (int k = 1; k <= 9; ++k) {
        const std::string name = setFile(n, std::to_string(k) + ".VOB");
        if (!names.contains(name)) continue;
        anyTitleVOB = true;
        auto file = FileReader::open(videoTS / name);
        if (!file) {
            report.problems.push_back(name + " cannot be read.");
            continue;
        }
        if (file->size() > oneGiB) report.problems.push_back(name + " is over 1 GB, the most a DVD player reads.");
        titles.append(std::move(*file), compared(copies, name));
    }
    if (!anyTitleVOB) report.problems.push_back(setFile(n, "1.VOB") + " is missing.");

    VOBRun menus(window);
    if (auto file = FileReader::open(videoTS / setFile(n, "0.VOB")))
        menus.append(std::move(*file), compared(copies, setFile(n, "0.VOB")));

    const NavPacks titleNav = vobs(titles, "the videos" + suffix, report);
    const NavPacks menuNav = vobs(menus, "the menus" + suffix, report);
    totals.videoPacks += std::int64_t(titleNav.size());
    totals.menuPacks += std::int64_t(menuNav.size());
    totals.sectors += titles.sectors() + menus.sectors();

    const auto ifo = MappedFile::open(videoTS / setFile(n, "0.IFO"));
    if (!ifo) return std::nullopt;
    // A table a player cannot read has its sentence; the tests that would read it are left out.
    // An IFO that is no title set at all has its sentence from the manager's test.
    std::set<std::int64_t> unreadable;
    if (identified(ifo->bytes(), "DVDVIDEO-VTS")) unreadable = tables(ifo->bytes(), setFile(n, "0.IFO"), false, report);
    if (!unreadable.contains(IFOLayout::titleCellTable))
        cells(ifo->bytes(), IFOLayout::titleCellTable, titles, titleNav, "video" + suffix, report);
    if (!unreadable.contains(IFOLayout::titleCellTable) && !unreadable.contains(IFOLayout::titleChainTable))
        titleCells(ifo->bytes(), report);
    if (menus.sectors() >= 1 && !unreadable.contains(IFOLayout::menuCellTable))
        cells(ifo->bytes(), IFOLayout::menuCellTable, menus, menuNav, "menu" + suffix, report);
    std::vector<std::int64_t> starts;
    for (const CellAddress& c : cellTable(ifo->bytes(), IFOLayout::titleCellTable)) starts.push_back(c.first);
    return starts;
}

} // namespace

void dvd(const fs::path& folder, Report& report, const BuildContext& ctx, std::optional<std::int64_t> layerBreak,
         UDFImage::ImageCopies* copies) {
    dvd(folder, report, ctx, layerBreak, VOBRun::defaultWindow, copies);
}

void dvd(const fs::path& folder, Report& report, const BuildContext& ctx, std::optional<std::int64_t> layerBreak,
         std::int64_t window, UDFImage::ImageCopies* copies) {
    const fs::path videoTS = folder / "VIDEO_TS";
    const std::set<std::string> names = listing(videoTS);

    // Required files, and every IFO against its backup.
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB"})
        if (!names.contains(name)) report.problems.push_back(std::string(name) + " is missing.");
    compareBackups(videoTS, names, report);

    // Each title set; with several, every subject names its set.
    std::vector<int> sets;
    for (int n = 1; n <= 99; ++n)
        if (names.contains(setFile(n, "0.IFO"))) sets.push_back(n);
    manager(folder, names, sets, report);
    Totals totals;
    std::map<int, std::vector<std::int64_t>> cellStarts;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const int n = sets[i];
        const std::string suffix = sets.size() == 1 ? "" : " of title set " + std::to_string(n);
        ctx.progress(stage, 0.2 + 0.6 * double(i) / double(sets.size()));
        if (auto starts = titleSet(videoTS, names, n, suffix, window, copies, totals, report))
            cellStarts[n] = std::move(*starts);
    }
    ctx.progress(stage, 0.8);

    // A DVD-9 that needs both layers must change layers at a cell start.
    if (ctx.inputs.project.discSize == DiscSize::dvd9) {
        const auto found = DVDLayerBreak::check(ctx, cellStarts, layerBreak);
        if (found.layoutError) report.problems.push_back(*found.layoutError);
        if (found.totalSectors > DVDLayerBreak::layerCapacity) {
            if (!found.layerBreak)
                report.problems.push_back("The DVD-9 needs both layers but has no layer break at the start of a cell "
                                          "(players would pause or freeze where the layers change).");
            else
                report.notes.push_back("DVD-9 layer break at sector " + std::to_string(*found.layerBreak) +
                                       " (layer 0 " + std::to_string(*found.layerBreak) + ", layer 1 " +
                                       std::to_string(found.totalSectors - *found.layerBreak) +
                                       " sectors): the start of a cell, on a 16-sector boundary");
        }
    }

    // One note with what was checked.
    std::string note = "DVD: " + std::to_string(totals.videoPacks) + " video and " + std::to_string(totals.menuPacks) +
                       " menu navigation packs, " + std::to_string(totals.sectors) + " sectors";
    if (sets.size() >= 2) note += " in " + std::to_string(sets.size()) + " title sets";
    report.notes.push_back(note);
}

} // namespace tamber::DiscCheck
