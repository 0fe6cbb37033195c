#include "subtitles/Subtitles.h"

#include <algorithm>
#include <cmath>

namespace tamber::Subtitles {

namespace {

// A stored value held in its range; a value that is not a number takes `otherwise`.
double bounded(double v, double low, double high, double otherwise) {
    if (std::isnan(v)) return otherwise;
    return std::clamp(v, low, high);
}

} // namespace

Look::Look(const SubtitleTrack& track)
    : size(bounded(track.size, 0.6, 1.6, 0.6)),
      top(track.top),
      lift(bounded(track.lift, 0, 0.3, 0)),
      outline(bounded(track.outline, 0, 2, 0)),
      colour(track.colour.value_or(track.yellow ? SubtitleColour::yellow : SubtitleColour::white)),
      align(track.align.value_or(SubtitleAlign::centre)),
      forced(track.forced) {}

} // namespace tamber::Subtitles
