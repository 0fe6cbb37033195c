#include "vcd/VCDDisc.h"
#include "vcd/CDSector.h"
#include "vcd/VCDCheckDetail.h"

#include "vcd/CueSheet.h"
#include "vcd/VCDLayout.h"
#include "outcome/ReportText.h"
#include "platform/FileReader.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tamber::DiscCheck {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t sectorBytes = CDSector::sectorBytes;
constexpr std::int64_t payloadBytes = CDSector::form2Bytes;
// Whole sectors at a time, so the check's memory stays the same whatever the image's size.
constexpr std::size_t chunkSectors = 1024;
constexpr std::array<std::uint8_t, 12> syncMark{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// Where the primary volume descriptor's volume size sits in the raw image: sector 16, after the
// 24 bytes of sync, header and subheader of a Mode 2 Form 1 sector, at byte 80 of the descriptor.
constexpr std::int64_t volumeSizeAt = 16 * std::int64_t(sectorBytes) + 24 + 80;

// The sectors the image's file system says the disc holds; none when sector 16 holds no volume
// descriptor.
std::optional<std::int64_t> volumeSectors(FileReader& bin) {
    std::vector<std::uint8_t> head(88);
    if (bin.read(volumeSizeAt - 80, head) != head.size()) return std::nullopt;
    static constexpr std::array<std::uint8_t, 6> descriptor{1, 'C', 'D', '0', '0', '1'};
    if (!std::equal(descriptor.begin(), descriptor.end(), head.begin())) return std::nullopt;
    return std::int64_t(head[80]) | std::int64_t(head[81]) << 8 | std::int64_t(head[82]) << 16 |
           std::int64_t(head[83]) << 24;
}

// A cut-off or padded image: its size against the file system's volume size and the tracks the
// cue sheet places in it.
void checkLength(const VCDAuthor::Cue& sheet, FileReader& bin, std::int64_t sectors, Report& report) {
    if (const auto counted = volumeSectors(bin)) {
        if (*counted != sectors)
            report.problems.push_back("The Video CD image holds " + DiscReport::grouped(sectors) +
                                      " sectors, but its file system counts " +
                                      DiscReport::grouped(*counted) + ".");
    } else if (sectors > 16) {
        report.problems.push_back("The Video CD image has no file system.");
    }
    for (const auto& track : sheet.tracks)
        if (track.index1 >= sectors) {
            report.problems.push_back("The Video CD image ends before its track " + std::to_string(track.number) +
                                      " begins.");
            return;
        }
}

// A player finds the disc's kind in INFO.VCD and where each track starts in ENTRIES.VCD, at fixed
// sectors; either one zeroed or overwritten leaves a disc that no player starts.
void checkPlayerFiles(FileReader& bin, std::int64_t sectors, Report& report) {
    struct Expected {
        std::int64_t lsn;
        std::vector<std::string> marks;
        const char* sentence;
    };
    const Expected files[] = {
        {VCDAuthor::infoLSN, {"VIDEO_CD", "SUPERVCD", "HQ-VCD  "},
         "The Video CD image has no disc information (INFO.VCD) where players look for it."},
        {VCDAuthor::entriesLSN, {"ENTRYVCD", "ENTRYSVD"},
         "The Video CD image has no entry table (ENTRIES.VCD) where players look for it."},
    };
    for (const Expected& file : files) {
        if (file.lsn >= sectors) continue;  // the length check has said so already
        std::vector<std::uint8_t> mark(8);
        const bool read = bin.read(file.lsn * std::int64_t(sectorBytes) + 24, mark) == mark.size();
        const std::string text(mark.begin(), mark.end());
        if (!read || std::find(file.marks.begin(), file.marks.end(), text) == file.marks.end())
            report.problems.push_back(file.sentence);
    }
}

} // namespace

void vcd(const fs::path& cue, std::size_t menus, Report& report) {
    std::optional<VCDAuthor::Cue> sheet;
    std::optional<FileReader> bin;
    try {
        sheet = VCDAuthor::parseCue(cue);
        bin = FileReader::open(sheet->bin);
    } catch (const std::exception&) {
    }
    if (!sheet || !bin) {
        report.problems.push_back("The Video CD image cannot be read.");
        return;
    }
    const std::int64_t size = bin->size();
    if (size % std::int64_t(sectorBytes) != 0)
        report.problems.push_back("The Video CD image does not end on a whole sector.");
    std::int64_t unmarked = 0;
    std::vector<std::uint8_t> chunk(chunkSectors * sectorBytes);
    for (std::int64_t at = 0; at < size; at += std::int64_t(chunk.size())) {
        // A read cut short (a damaged disc) leaves its sectors unread, so they count as unmarked.
        const std::size_t got = bin->read(at, chunk);
        const std::size_t wanted = std::size_t(std::min<std::int64_t>(size - at, std::int64_t(chunk.size())));
        for (std::size_t s = 0; s + syncMark.size() <= wanted; s += sectorBytes)
            if (s + syncMark.size() > got ||
                !std::equal(syncMark.begin(), syncMark.end(), chunk.begin() + std::ptrdiff_t(s)))
                ++unmarked;
    }
    if (unmarked > 0)
        report.problems.push_back(std::to_string(unmarked) + " sectors of the Video CD image have no sync mark.");
    checkLength(*sheet, *bin, size / std::int64_t(sectorBytes), report);
    const std::int64_t sectors = size / std::int64_t(sectorBytes);
    checkPlayerFiles(*bin, sectors, report);
    // What players read before the first track; an image too short to hold it has failed the
    // length test already. The menus of a bin made for another cue sheet say nothing of this
    // project's.
    if (sectors > VCDAuthor::psdLSN) {
        vcdTree(*bin, *sheet, sectors, report);
        if (vcdEntries(*bin, *sheet, sectors, report)) vcdPlaySequence(*bin, menus, report);
    }
    report.notes.push_back("Video CD: " + std::to_string(sheet->tracks.size()) + " tracks, " +
                           std::to_string(size / std::int64_t(sectorBytes)) + " sectors");
}

std::int64_t vcdBytes(const fs::path& cue) {
    fs::path bin = cue;
    try {
        bin = VCDAuthor::parseCue(cue).bin;
    } catch (const std::exception&) {
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(bin, ec);
    if (ec) return 0;
    return std::int64_t(size / sectorBytes) * payloadBytes;
}

} // namespace tamber::DiscCheck
