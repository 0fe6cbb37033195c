#include "vcd/VCDDisc.h"
#include "vcd/CDSector.h"

#include "vcd/CueSheet.h"
#include "platform/FileReader.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tamber::DiscCheck {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t sectorBytes = CDSector::sectorBytes;
constexpr std::int64_t payloadBytes = CDSector::form2Bytes;
// Whole sectors at a time, so the check's memory stays the same whatever the image's size.
constexpr std::size_t chunkSectors = 1024;
constexpr std::array<std::uint8_t, 12> syncMark{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

} // namespace

void vcd(const fs::path& cue, Report& report) {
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
