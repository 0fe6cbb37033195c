// What a Video CD player and a computer read first: the ISO 9660 directories that name the
// disc's files, and ENTRIES.VCD, which says where each track can be entered. A root directory
// that cannot be read leaves the disc unplayable (vcd-info gives up on it), and a bin that belongs
// to another disc lists files and entry points where this cue sheet has no tracks.
#include "vcd/VCDCheckDetail.h"

#include "model/ByteReader.h"
#include "vcd/CDSector.h"
#include "vcd/VCDLayout.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace tamber::DiscCheck {

namespace {

constexpr std::int64_t sectorBytes = CDSector::sectorBytes;
constexpr std::int64_t dataBytes = 2048;
constexpr std::int64_t headerBytes = 24;  // sync, header and subheader of a Mode 2 sector
constexpr std::int64_t volumeLSN = 16;
constexpr std::int64_t rootRecordAt = 156;  // in the primary volume descriptor
constexpr std::int64_t mostDirectorySectors = 16;

std::int64_t be(std::span<const std::uint8_t> bytes, std::int64_t at, std::int64_t count) {
    return readBigEndian(bytes, at, count).value_or(-1);
}

std::int64_t le32(std::span<const std::uint8_t> bytes, std::int64_t at) {
    const auto b = readBigEndian(bytes, at, 4);
    if (!b) return -1;
    const auto v = std::uint32_t(*b);
    return std::int64_t((v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24));
}

struct Record {
    std::string name;  // without ";1"
    std::int64_t lsn = 0;
    std::int64_t size = 0;
    bool directory = false;
};

// The record at the start of `bytes`; none when it does not fit.
std::optional<Record> record(std::span<const std::uint8_t> bytes) {
    const std::int64_t length = be(bytes, 0, 1), nameLength = be(bytes, 32, 1);
    if (length < 34 || nameLength < 1 || 33 + nameLength > length || length > std::int64_t(bytes.size()))
        return std::nullopt;
    Record r;
    r.lsn = le32(bytes, 2);
    r.size = le32(bytes, 10);
    r.directory = (bytes[25] & 0x02) != 0;
    r.name.assign(bytes.begin() + 33, bytes.begin() + 33 + nameLength);
    if (const auto version = r.name.find(';'); version != std::string::npos) r.name.resize(version);
    return r;
}

// The records of the directory at `lsn` of `size` bytes, "." and ".." left out; none when it
// cannot be read or does not begin with its "." naming itself and "..", as every reader expects.
std::optional<std::vector<Record>> directory(const FileReader& bin, std::int64_t lsn, std::int64_t size) {
    const std::int64_t count = (size + dataBytes - 1) / dataBytes;
    if (lsn < volumeLSN || count < 1 || count > mostDirectorySectors) return std::nullopt;
    const auto bytes = userData(bin, lsn, count);
    if (!bytes) return std::nullopt;
    std::vector<Record> found;
    std::int64_t at = 0;
    while (at < size) {
        const std::span<const std::uint8_t> rest = std::span(*bytes).subspan(std::size_t(at));
        if (rest[0] == 0) {  // no record crosses a sector: the rest of this one is padding
            at = (at / dataBytes + 1) * dataBytes;
            continue;
        }
        const auto r = record(rest.first(std::size_t(std::min<std::int64_t>(dataBytes - at % dataBytes, size - at))));
        if (!r) return std::nullopt;
        found.push_back(*r);
        at += rest[0];
    }
    if (found.size() < 2 || found[0].name != std::string(1, '\0') || found[0].lsn != lsn ||
        found[1].name != std::string(1, '\1'))
        return std::nullopt;
    found.erase(found.begin(), found.begin() + 2);
    return found;
}

std::optional<Record> named(const std::vector<Record>& records, const std::string& name) {
    const auto it = std::ranges::find(records, name, &Record::name);
    if (it == records.end()) return std::nullopt;
    return *it;
}

std::string avseq(std::size_t k) {
    char name[16];
    std::snprintf(name, sizeof name, "AVSEQ%02d.DAT", int(k % 100));
    return name;
}

// The LSN of an entry's BCD disc time; -1 when a digit is not decimal.
std::int64_t entryLSN(std::span<const std::uint8_t> entries, std::int64_t at) {
    std::int64_t value[3];
    for (std::int64_t i = 0; i < 3; ++i) {
        const std::int64_t b = be(entries, at + i, 1);
        if (b < 0 || (b >> 4) > 9 || (b & 0x0F) > 9) return -1;
        value[i] = (b >> 4) * 10 + (b & 0x0F);
    }
    return (value[0] * 60 + value[1]) * 75 + value[2] - VCDAuthor::discTimeOffset;
}

} // namespace

std::optional<std::vector<std::uint8_t>> userData(const FileReader& bin, std::int64_t lsn, std::int64_t count) {
    std::vector<std::uint8_t> data(std::size_t(count * dataBytes));
    for (std::int64_t s = 0; s < count; ++s) {
        const auto into = std::span(data).subspan(std::size_t(s * dataBytes), std::size_t(dataBytes));
        if (bin.read((lsn + s) * sectorBytes + headerBytes, into) != into.size()) return std::nullopt;
    }
    return data;
}

void vcdTree(const FileReader& bin, const VCDAuthor::Cue& sheet, std::int64_t sectors, Report& report) {
    const auto volume = userData(bin, volumeLSN, 1);
    if (!volume) return;  // the length test has said so
    const std::span<const std::uint8_t> rootRecord = std::span(*volume).subspan(rootRecordAt, 34);
    const std::int64_t rootLSN = le32(rootRecord, 2), rootSize = le32(rootRecord, 10);
    const auto root = directory(bin, rootLSN, rootSize);
    if (!root) {
        report.problems.push_back("The Video CD image's file system has no root directory a player can read.");
        return;
    }

    // Where the files must be: the information files at their fixed sectors, each MPEG track's
    // file where the cue sheet starts the track and as long as the track (in sectors; -1: any
    // length).
    std::map<std::string, std::map<std::string, std::pair<std::int64_t, std::int64_t>>> wanted;
    wanted["VCD"] = {{"INFO.VCD", {VCDAuthor::infoLSN, -1}}, {"ENTRIES.VCD", {VCDAuthor::entriesLSN, -1}}};
    for (std::size_t k = 1; k < sheet.tracks.size(); ++k) {
        const auto& next = k + 1 < sheet.tracks.size() ? std::optional(sheet.tracks[k + 1]) : std::nullopt;
        const std::int64_t end = next ? next->index0.value_or(next->index1) : sectors;
        wanted["MPEGAV"][avseq(k)] = {sheet.tracks[k].index1, end - sheet.tracks[k].index1};
    }

    std::vector<std::string> wrong;
    for (const auto& [dirName, files] : wanted) {
        const auto dir = named(*root, dirName);
        const auto records = dir && dir->directory ? directory(bin, dir->lsn, dir->size) : std::nullopt;
        for (const auto& [fileName, place] : files) {
            const auto file = records ? named(*records, fileName) : std::nullopt;
            const bool right = file && file->lsn == place.first &&
                               (place.second < 0 || (file->size + dataBytes - 1) / dataBytes == place.second);
            if (!right) wrong.push_back(dirName + "/" + fileName);
        }
    }
    if (wrong.empty()) return;
    const bool one = wrong.size() == 1;
    report.problems.push_back("The Video CD image's file system does not list " + wrong.front() +
                              (one ? "" : " and " + std::to_string(wrong.size() - 1) + " more files") +
                              " where the disc holds " + (one ? "it." : "them."));
}

bool vcdEntries(const FileReader& bin, const VCDAuthor::Cue& sheet, std::int64_t sectors, Report& report) {
    const auto entries = userData(bin, VCDAuthor::entriesLSN, 1);
    if (!entries || sheet.tracks.size() < 2) return true;  // the length test has said so; no video to enter
    // Track n of the cue sheet from its INDEX 01 up to the next track's first sector.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> spans;
    for (std::size_t k = 1; k < sheet.tracks.size(); ++k) {
        const auto& next = k + 1 < sheet.tracks.size() ? std::optional(sheet.tracks[k + 1]) : std::nullopt;
        const std::int64_t end = next ? next->index0.value_or(next->index1) : sectors;
        spans[sheet.tracks[k].number] = {sheet.tracks[k].index1, end};
    }
    const std::int64_t count = be(*entries, 10, 2);
    std::map<std::int64_t, int> entered;
    bool sound = count >= 1 && count <= VCDAuthor::mostEntryPoints;
    std::int64_t previous = -1;
    for (std::int64_t e = 0; sound && e < count; ++e) {
        const std::int64_t at = 12 + 4 * e, track = be(*entries, at, 1);
        const std::int64_t number = (track >> 4) * 10 + (track & 0x0F), lsn = entryLSN(*entries, at + 1);
        const auto span = spans.find(number);
        sound = span != spans.end() && lsn >= span->second.first && lsn < span->second.second && lsn > previous;
        previous = lsn;
        ++entered[number];
    }
    if (sound && entered.size() == spans.size()) return true;
    report.problems.push_back("The Video CD image's entry table (ENTRIES.VCD) does not match the tracks of its cue "
                              "sheet, so players cannot start its videos (the image may belong to another disc).");
    return false;
}

} // namespace tamber::DiscCheck
