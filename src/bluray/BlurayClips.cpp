/*
 * Turns a clip's 45 kHz start and end times into the play items and marks of a playlist. A menu
 * becomes either a run of identical items or one item with a still mode, while a title's chapter
 * times are moved onto the clip's entry points before they become marks. Entry times are halved to
 * 45 kHz before they are compared with a target.
 */
#include "bluray/BlurayAuthor.h"
#include "bluray/BlurayClipDetail.h"

#include <algorithm>
#include <cmath>

namespace tamber::BlurayAuthor {

std::vector<BDFiles::PlayItem> menuItems(int clip, std::int64_t start45, std::int64_t end45, double timeout,
                                         bool moving) {
    BDFiles::PlayItem item{clip, int(start45), int(end45), 0, 0};
    if (moving) {
        int n = 1;
        // An 8 second clip with a 30 second time-out gives ceil(3.75) = 4 items. Without a
        // time-out the clip is listed once; a clip of no length takes the full 200, which avoids
        // dividing by zero.
        const double seconds = double(end45 - start45) / 45000.0;
        if (timeout > 0 && seconds > 0) n = int(std::clamp(std::ceil(timeout / seconds), 1.0, 200.0));
        else if (timeout > 0) n = 200;
        return std::vector<BDFiles::PlayItem>(std::size_t(n), item);
    }
    if (timeout > 0) {
        item.still = 1;
        // A time-out of 0.3 seconds rounds to 0 and is raised to 1.
        item.stillSeconds = int(std::clamp(std::round(timeout), 1.0, 65535.0));
    } else {
        item.still = 2;
    }
    return {item};
}

namespace {

// The entry point nearest the target (the earlier on a tie), in 45 kHz; the target itself
// without entry points.
std::int64_t snapped(const M2TSInfo& info, std::int64_t target) {
    if (info.entries.empty()) return target;
    std::int64_t best = info.entries.front().pts / 2;
    for (const M2TSInfo::Entry& e : info.entries) {
        const std::int64_t at = e.pts / 2;
        if (std::llabs(at - target) < std::llabs(best - target)) best = at;
        else if (std::llabs(at - target) == std::llabs(best - target)) best = std::min(best, at);
    }
    return best;
}

} // namespace

std::vector<BDFiles::Mark> chapterMarks(const M2TSInfo& info, std::int64_t start45, std::int64_t end45,
                                        const std::vector<double>& chapters, std::optional<double> endPoint) {
    std::vector<BDFiles::Mark> marks;
    for (double t : chapters) {
        // Converting NaN or infinity to an integer is undefined, so such a time gets no mark.
        if (!std::isfinite(t)) continue;
        const std::int64_t target = snapped(info, start45 + std::int64_t(t * 45000.0));
        marks.push_back({0, int(std::max(start45, target))});
    }
    if (endPoint && std::isfinite(*endPoint)) {
        const std::int64_t at = snapped(info, start45 + std::int64_t(*endPoint * 45000.0));
        const std::int64_t last = marks.empty() ? 0 : marks.back().time;
        if (at > last + 22500 && at < end45) marks.push_back({0, int(at), true});
    }
    return marks;
}

std::string tooManyTitles(std::size_t titles) {
    return "A Blu-ray can hold " + std::to_string(mostTitles) + " titles; this Project has " + std::to_string(titles) + ".";
}

} // namespace tamber::BlurayAuthor
