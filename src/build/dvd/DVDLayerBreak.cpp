/*
 * Searches the cell starts of each title set for the lowest usable layer break, padding each one
 * up to the alignment and testing it against the image size that padding would cause.
 */
#include "build/dvd/DVDLayerBreak.h"

namespace tamber::DVDLayerBreak {

std::string titleVOBKey(std::size_t n) {
    return std::string("VIDEO_TS/VTS_") + (n < 10 ? "0" : "") + std::to_string(n) + "_1.VOB";
}

bool isValid(std::int64_t l0, std::int64_t totalSectors) {
    // The last test also keeps the whole image within two layers, since l0 itself is at most one.
    return l0 % alignment == 0 && l0 >= lowestBreak && l0 <= layerCapacity && l0 >= totalSectors - l0;
}

std::optional<Candidate> best(const Layout& layout, const std::vector<std::vector<std::int64_t>>& relativeSectors) {
    std::optional<Candidate> chosen;
    for (std::size_t i = 0; i < relativeSectors.size(); ++i) {
        auto start = layout.fileStarts.find(titleVOBKey(i + 1));
        // A title set whose first title VOB is not in the layout offers no candidates.
        if (start == layout.fileStarts.end()) continue;
        for (std::int64_t r : relativeSectors[i]) {
            std::int64_t m = start->second + r;
            // The outer remainder turns a pad of 16 into 0 for aligned sectors. Sector 262150
            // leaves remainder 6, so pad is 10 and l0 is 262160.
            std::int64_t pad = (alignment - m % alignment) % alignment;
            std::int64_t l0 = m + pad;
            // The IFO and its backup both grow by the pad.
            if (!isValid(l0, layout.totalSectors + 2 * pad)) continue;
            if (!chosen || l0 < chosen->l0) chosen = Candidate{i, r, l0, pad};
        }
    }
    return chosen;
}

} // namespace tamber::DVDLayerBreak
