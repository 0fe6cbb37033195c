/*
 * Rules that turn chapter times and menu settings into the cell values both users must agree on.
 */
#include "dvd/AuthorRules.h"

#include <algorithm>
#include <cmath>

namespace tamber::DVDAuthor {

std::vector<int> chapterStarts(const MediaItem& item, const VOBStream& stream) {
    std::vector<int> starts;
    for (double t : item.chapterTimes()) {
        int v = stream.vobuIndex(t);
        if (v >= 0) starts.push_back(v);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    if (starts.empty() || starts.front() != 0) starts.insert(starts.begin(), 0);
    return starts;
}

bool isStill(const DiscMenu& menu) {
    return menu.isStill();
}

int menuStillTime(const DiscMenu& menu) {
    if (!isStill(menu)) return 0;
    if (!(menu.timeout > 0)) return 255;
    // Clamped because 0 and 255 have their own meanings: 0.3 rounds to 0 and becomes 1, 400
    // becomes 254.
    return std::max(1, int(std::lround(std::min(menu.timeout, 254.0))));
}

} // namespace tamber::DVDAuthor
