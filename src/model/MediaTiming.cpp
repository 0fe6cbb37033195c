// The timing rules of a title. They never fail: every rule clamps its inputs, and a stored time
// that is not a number is handled where it can arrive.
#include "model/Media.h"

#include <algorithm>
#include <cmath>

namespace tamber {

double MediaItem::trimIn() const {
    if (kind == MediaKind::slideshow) return 0;
    double candidate = inPoint.value_or(0);
    // Negated so that NaN, which fails the comparison, becomes 0 as a negative does.
    if (!(candidate >= 0)) candidate = 0;
    double bound = info.duration - 1;
    if (!(bound >= 0)) bound = 0;
    return std::min(candidate, bound);
}

double MediaItem::trimOut() const {
    if (kind == MediaKind::slideshow) return duration();
    double d = info.duration;
    double out = outPoint.value_or(d);
    if (std::isnan(out) || out > d) out = d;
    double least = trimIn() + 1;
    // With trimIn at 4, an out point of 4.2 becomes 5.
    if (!(out >= least)) out = least;
    return out;
}

double MediaItem::duration() const {
    if (kind == MediaKind::slideshow) return slideshow ? slideshow->duration() : 0;
    return trimOut() - trimIn();
}

bool MediaItem::isTrimmed() const {
    if (kind == MediaKind::slideshow) return false;
    return trimIn() > 0.01 || trimOut() < info.duration - 0.01;
}

std::vector<double> MediaItem::chapterTimes() const {
    std::vector<double> candidates;
    if (kind == MediaKind::slideshow) {
        if (slideshow) candidates = slideshow->starts();
    } else {
        double start = trimIn();
        for (const Chapter& c : chapters) candidates.push_back(c.time - start);
    }
    // NaN has to go before the sort, whose ordering it would break.
    std::erase_if(candidates, [](double t) { return std::isnan(t); });
    std::sort(candidates.begin(), candidates.end());

    double length = duration();
    // The 0 is there from the start, so back() has a value to compare with. For a length of 10,
    // candidates 0.3, 2, 2.4 and 9.6 leave 0 and 2.
    std::vector<double> kept{0};
    for (double t : candidates)
        if (t > 0.5 && t < length - 0.5 && t - kept.back() >= 0.5) kept.push_back(t);
    return kept;
}

std::optional<double> MediaItem::endPoint() const {
    // At a duration of 10 the point is 9.4: a last chapter at 8 allows it, one at 9 does not.
    double e = duration() - 0.6;
    double last = chapterTimes().back();
    if (e - last >= 0.75) return e;
    return std::nullopt;
}

} // namespace tamber
