#pragma once
// The slideshow viewer's rules without a widget: the size it draws at, where a run starts, and
// what each redraw of a running slideshow does to the playhead.
#include "model/Geometry.h"

#include <QSize>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tamber::ui::SlideshowLogic {

inline constexpr int maxWidth = 1280;
inline constexpr double frameInterval = 0.04; // s: at most 25 redraws a second while playing

// min(W, 1280) wide and as high as the design's shape gives: HD designs draw 1280 × 720, SD ones
// at their own size. 1280 × 720 without a usable design.
inline QSize renderSize(Size design) {
    if (!(design.width >= 1) || !(design.height >= 1)) return {maxWidth, 720};
    const double w = std::min(design.width, double(maxWidth));
    return {int(std::lround(w)), std::max(1, int(std::lround(design.height * w / design.width)))};
}

// Where play starts from the playhead: from 0 when it stands within 0.05 s of the end or past it.
inline double startFrom(double playhead, double duration) {
    if (!std::isfinite(playhead) || playhead >= duration - 0.05) return 0;
    return playhead;
}

// The frame number of a time: 25 a second.
inline long long frameNumber(double t) { return std::isfinite(t) ? static_cast<long long>(std::trunc(t * 25)) : 0; }

// One redraw while playing, at time t after a redraw that showed `lastFrame` (none on the first):
// whether the playhead moves to t, and whether the run ends there.
struct Step {
    bool write = false;
    bool stop = false;
};
inline Step step(double t, std::optional<long long> lastFrame, double duration) {
    if (!lastFrame || frameNumber(t) == *lastFrame) return {};
    return {true, t >= duration};
}

} // namespace tamber::ui::SlideshowLogic
