#pragma once
// Where layer 1 of a dual-layer DVD begins: at a cell start, on a 16-sector boundary, between
// sector 262,144 and the end of layer 0, with layer 0 at least as large as layer 1. Every sector
// here is an absolute sector of the final image.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamber::DVDLayerBreak {

constexpr std::int64_t layerCapacity = 2085856;
constexpr std::int64_t discCapacity = 2 * layerCapacity;
constexpr std::int64_t lowestBreak = 262144;
constexpr std::int64_t alignment = 16;

// What a dry run of the image writer reports: each file's first sector by its path joined with
// "/", and the image's size.
struct Layout {
    std::map<std::string, std::int64_t> fileStarts;
    std::int64_t totalSectors = 0;
};

// A break at relative sector rel of title set v (from 0), once that set's IFO and BUP grow by
// pad sectors each.
struct Candidate {
    std::size_t v = 0;
    std::int64_t rel = 0;
    std::int64_t l0 = 0;
    std::int64_t pad = 0;
};

// "VIDEO_TS/VTS_nn_1.VOB", where title set n's title sectors begin.
std::string titleVOBKey(std::size_t n);

bool isValid(std::int64_t l0, std::int64_t totalSectors);

// The candidate with the smallest break among the given relative sectors of each title set
// (set order, then list order, decide ties); none when no sector gives a valid break.
std::optional<Candidate> best(const Layout& layout, const std::vector<std::vector<std::int64_t>>& relativeSectors);

} // namespace tamber::DVDLayerBreak
