/*
 * Builds a Video CD image and its cue sheet from streams that are already encoded. The layout is
 * planned first: the length of the PSD fixes where the segments start, the segments fix where the
 * tracks start, and the tracks fix the total. Only then are the info, entry and PSD files and the
 * ISO directory made, since they depend on those results. Last, the sectors are written in one
 * pass with a running address, which must arrive at each planned start exactly.
 */
#include "VCDTestDisc.h"

#include "support/TestSupport.h"
#include "vcd/CDSector.h"
#include "vcd/ISO9660.h"
#include "vcd/StreamScan.h"
#include "vcd/VCDInfo.h"
#include "vcd/VCDPSD.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace tamber::test {

namespace {

using namespace tamber::VCDAuthor;

// Gives what is left when n reaches past the end, and nothing when from does, so the fixed loop
// over the 32 LOT sectors needs no check of the table's length.
Bytes slice(const Bytes& data, size_t from, size_t n) {
    if (from >= data.size()) return {};
    return Bytes(data.begin() + std::ptrdiff_t(from), data.begin() + std::ptrdiff_t(std::min(data.size(), from + n)));
}

// A minute is 4500 sectors and a second 75: sector 5000 gives 01:06:50. Times count from the start
// of the image file.
std::string cueTime(int lsn) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", lsn / 4500, (lsn / 75) % 60, lsn % 75);
    return t;
}

void writeSector(std::ofstream& out, const Bytes& sector) {
    out.write(reinterpret_cast<const char*>(sector.data()), std::streamsize(sector.size()));
}

// The packs of a stream as form-2 sectors marked video, audio or neither; returns sectors written.
int writePacks(std::ofstream& out, const std::filesystem::path& mpeg, int packs, int lsn) {
    // The file must hold at least packs * packBytes bytes, as the cuts below are not checked
    // against its end.
    std::string bytes = readFile(mpeg);
    for (int p = 0; p < packs; ++p) {
        Bytes pack(bytes.begin() + std::ptrdiff_t(p) * packBytes, bytes.begin() + std::ptrdiff_t(p + 1) * packBytes);
        std::uint8_t id = streamID(pack);
        std::uint8_t submode = 0x40, coding = 0;
        if (id >= 0xE0 && id <= 0xEF) submode = 0x42, coding = 0x0F;
        if (id >= 0xC0 && id <= 0xDF) submode = 0x44, coding = 0x7F;
        // The bits are added, not assigned, so the last pack keeps its video or audio mark: 0x42
        // becomes 0xC3.
        if (p == packs - 1) submode |= 0x81;
        writeSector(out, CDSector::form2(lsn + p, &pack, submode, coding, 1, 1));
    }
    return packs;
}

} // namespace

TestDisc writeTestDisc(const Project& project, const std::vector<std::filesystem::path>& videos,
                       const std::vector<std::filesystem::path>& stills, const std::filesystem::path& folder,
                       std::optional<int> highestListID) {
    PSD psd(project);
    int psdCount = psdSectors(psd.length());
    int seg = segStart(psdCount);

    std::vector<Segment> segments;
    int running = seg, item = 0;
    for (const auto& still : stills) {
        // The item count is 0 here because it is worked out from packs on the next line. running
        // then moves by whole items, even when a still fills only part of its last one.
        Segment s{still, packCount(still), item, 0, running};
        s.count = itemCount(s.packs);
        running += s.count * itemSectors;
        item += s.count;
        segments.push_back(s);
    }
    int end = trackArea(running);

    std::vector<Track> tracks;
    std::vector<EntryPoint> entries;
    std::vector<std::vector<int>> chapterLSNs;
    running = end;
    for (const auto& v : videos) {
        Track t;
        t.mpeg = v;
        t.packs = packCount(v);
        t.start = running;
        t.entryLSNs = {t.firstPack()};
        t.chapterLSNs = {t.firstPack()};
        t.pal = project.standard == TVStandard::pal;
        // The track is not in the list yet, so the first video gets 0 + 2: track 1 holds the file
        // system.
        entries.push_back({int(tracks.size()) + 2, t.firstPack()});
        chapterLSNs.push_back(t.chapterLSNs);
        running = t.next();
        tracks.push_back(t);
    }
    int total = running;

    Bytes psdData = psd.data(segments, entries, chapterLSNs);
    Bytes info = infoVCD(project, "TESTDISC", tracks, segments, std::int64_t(psdData.size()),
                         highestListID.value_or(psd.highestListID()), seg);
    Bytes entriesFile = entriesVCD(entries);
    Bytes lot = psd.lot();

    ISO9660 iso;
    iso.totalSectors = total;
    iso.label = "TESTDISC";
    iso.dirs["CDI"] = {};
    iso.dirs["EXT"] = {};
    iso.dirs["MPEGAV"] = {};
    iso.dirs["SEGMENT"] = {};
    for (size_t i = 0; i < tracks.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "AVSEQ%02d.DAT", int(i) + 1);
        // The file begins at INDEX 01, 150 sectors into the track. Its size counts 2048 bytes a
        // sector, though form-2 sectors hold more.
        iso.dirs["MPEGAV"].push_back({name, tracks[i].start + 150, (tracks[i].packs + 75LL) * 2048, true});
    }
    for (const Segment& s : segments) {
        char name[32];
        // first counts items, not segments: after a still of 2 items the next one is ITEM0003.DAT.
        std::snprintf(name, sizeof name, "ITEM%04d.DAT", s.first + 1);
        iso.dirs["SEGMENT"].push_back({name, s.start, s.count * 307200LL, true});
    }
    iso.dirs["VCD"] = {{"ENTRIES.VCD", entriesLSN, 2048, false},
                       {"INFO.VCD", infoLSN, 2048, false},
                       {"LOT.VCD", lotLSN, 65536, false},
                       {"PSD.VCD", psdLSN, std::int64_t(psdData.size()), false}};

    // Contents and submode by sector address. A later assignment replaces an earlier one at the
    // same address, and addresses below seg that are not listed are written as empty sectors.
    std::map<int, std::pair<Bytes, std::uint8_t>> table;
    for (auto& [lsn, bytes] : iso.structures()) table[lsn] = {bytes, std::uint8_t(lsn == 16 ? 0x09 : 0x89)};
    table[infoLSN] = {info, 0x89};
    table[entriesLSN] = {entriesFile, 0x89};
    for (int i = 0; i < 32; ++i) table[lotLSN + i] = {slice(lot, size_t(i) * 2048, 2048), std::uint8_t(i == 31 ? 0x89 : 0x08)};
    for (int i = 0; i < psdCount; ++i)
        table[psdLSN + i] = {slice(psdData, size_t(i) * 2048, 2048), std::uint8_t(i == psdCount - 1 ? 0x89 : 0x08)};

    TestDisc disc{folder / "disc.bin", folder / "disc.cue"};
    std::ofstream out(disc.bin, std::ios::binary);
    int lsn = 0;
    // A sector's place in the file comes only from the order of writing, so lsn has to pass
    // through every address once, without gaps.
    for (; lsn < seg; ++lsn) {
        auto found = table.find(lsn);
        writeSector(out, found == table.end() ? CDSector::form1(lsn, {}, 0, 0, 0)
                                              : CDSector::form1(lsn, found->second.first, found->second.second, 0, 0));
    }
    for (const Segment& s : segments) {
        lsn += writePacks(out, s.mpeg, s.packs, lsn);
        for (; lsn < s.start + s.count * itemSectors; ++lsn) writeSector(out, CDSector::form2(lsn, nullptr, 0x40, 0, 0, 0));
    }
    for (; lsn < end; ++lsn) writeSector(out, CDSector::form1(lsn, {}, 0, 0, 0));
    for (const Track& t : tracks) {
        for (; lsn < t.firstPack(); ++lsn) writeSector(out, CDSector::form2(lsn, nullptr, 0x40, 0, 0, 0));
        lsn += writePacks(out, t.mpeg, t.packs, lsn);
        // After this margin lsn must equal t.next(), where the next track was planned to start;
        // otherwise the directory and cue sheet would point to the wrong sectors.
        for (int i = 0; i < rearMargin; ++i, ++lsn)
            writeSector(out, CDSector::form2(lsn, nullptr, i == rearMargin - 1 ? 0xC1 : 0x40, 0, 0, 0));
    }
    out.close();

    std::string cue = "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
    for (size_t k = 0; k < tracks.size(); ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "  TRACK %02d MODE2/2352\n", int(k) + 2);
        cue += line;
        cue += "    INDEX 00 " + cueTime(tracks[k].start) + "\n";
        cue += "    INDEX 01 " + cueTime(tracks[k].start + 150) + "\n";
    }
    writeFile(disc.cue, cue);
    return disc;
}

} // namespace tamber::test
