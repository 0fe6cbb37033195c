#include "dvd/VOBStream.h"

#include <cmath>

namespace tamber {

int VOBStream::vobuIndex(double seconds) const {
    if (vobus.empty()) return -1;
    // Times outside what a title can hold fall to its ends instead of overflowing.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (seconds > 1e9) return int(vobus.size()) - 1;
    std::int64_t target = vobus.front().sptm + std::int64_t(seconds * 90000) - frameTicks / 2;
    for (std::size_t i = 0; i < vobus.size(); ++i)
        if (vobus[i].sptm >= target) return int(i);
    return int(vobus.size()) - 1;
}

double VOBStream::duration() const {
    if (vobus.empty()) return 0;
    return double(vobus.back().eptm - vobus.front().sptm) / 90000.0;
}

} // namespace tamber
