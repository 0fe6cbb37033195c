/*
 * Checks a Video CD image through its cue sheet and works out how much payload it holds. The check
 * maps the file the sheet names, tests its length and the start of each sector, and adds what it
 * finds to the caller's report. The size function parses the sheet again by itself, so neither
 * needs the other to run first.
 */
#include "pipeline/VCDDisc.h"

#include "burn/CDBurner.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <array>

namespace tamber::DiscCheck {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t sectorBytes = 2352;
constexpr std::int64_t payloadBytes = 2324;
constexpr std::array<std::uint8_t, 12> syncMark{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

} // namespace

void vcd(const fs::path& cue, Report& report) {
    std::optional<CDBurner::Cue> sheet;
    std::optional<MappedFile> bin;
    try {
        sheet = CDBurner::parseCue(cue);
        bin = MappedFile::open(sheet->bin);
    } catch (const std::exception&) {
    }
    // Either step may have thrown, leaving its optional empty; without both there is nothing to
    // measure, so no note is added.
    if (!sheet || !bin) {
        report.problems.push_back("The Video CD image cannot be read.");
        return;
    }
    const auto bytes = bin->bytes();
    if (bytes.size() % sectorBytes != 0) report.problems.push_back("The Video CD image does not end on a whole sector.");
    std::int64_t unmarked = 0;
    // The bound keeps the comparison inside the mapping: a tail shorter than the mark is not
    // tested.
    for (std::size_t s = 0; s + syncMark.size() <= bytes.size(); s += sectorBytes)
        if (!std::equal(syncMark.begin(), syncMark.end(), bytes.begin() + std::ptrdiff_t(s))) ++unmarked;
    if (unmarked > 0)
        report.problems.push_back(std::to_string(unmarked) + " sectors of the Video CD image have no sync mark.");
    report.notes.push_back("Video CD: " + std::to_string(sheet->tracks.size()) + " tracks, " +
                           std::to_string(bytes.size() / sectorBytes) + " sectors");
}

std::int64_t vcdBytes(const fs::path& cue) {
    // Stays the given path when the sheet cannot be parsed, so that file's own size is used.
    fs::path bin = cue;
    try {
        bin = CDBurner::parseCue(cue).bin;
    } catch (const std::exception&) {
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(bin, ec);
    if (ec) return 0;
    // Whole sectors only: 5000 bytes hold 2, giving 4648.
    return std::int64_t(size / sectorBytes) * payloadBytes;
}

} // namespace tamber::DiscCheck
