#pragma once
// The timeline's rules that need no widget: where a time sits on the track and which time a
// pointer names, the ruler's step, how many thumbnail slots a width holds and when they load
// again, the stored minutes between automatic chapters, and what the In and Out tools and the
// drags of marks and handles write. Every time is a time in the source file.
//
// A track that has no width yet (before its first layout, or in a collapsed pane) names no time
// at all: each rule that divides by the width answers "nothing" then, and so does any rule whose
// result would not be a finite number, so nothing infinite or NaN ever reaches the project.
#include "model/DiscSettings.h"
#include "model/Words.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace tamber::ui::TimelineLogic {

// Rows of the track, in pixels: the ruler, the gaps between the rows, the marker band above the
// lane, the room for the handles' tabs under it and the information row.
constexpr double rulerHeight = 16;
constexpr double rowGap = 4;
constexpr double markerBand = 26;
constexpr double infoHeight = 18;
constexpr double slotWidth = 90;       // one thumbnail per 90 px of width
constexpr int minimumSlots = 4;
constexpr int thumbnailSize = 160;     // the longest side of a timeline thumbnail
constexpr double dragStart = 2;        // a mark moves after 2 px
constexpr double handleDragStart = 1;  // a handle after 1 px

// The track's length D: the source's length, but never below 0.1 s (a non-number gives 0.1).
inline double trackDuration(double length) {
    if (!(length > 0.1)) return 0.1;
    return std::isfinite(length) ? length : 0.1;
}

// The lane's height for the height the host gives the track, once the ruler, the gaps, the
// handles' tabs and an information row `info` high have theirs: 28 to 60 px.
inline double laneHeight(double height, double info = infoHeight) {
    const double l = std::isfinite(height) ? height - (44 + info) - markerBand : 0;
    return std::min(std::max(l, 28.0), 60.0);
}

// The least height of a track whose information row is `info` high: the lane at its least.
inline double leastTrackHeight(double info = infoHeight) { return 44 + info + markerBand + 28; }

// Where the time sits on a track W px wide; 0 while the track has no width.
inline double xOf(double t, double D, double W) {
    if (!(W > 0) || !(D > 0)) return 0;
    const double x = t / D * W;
    return std::isfinite(x) ? x : 0;
}

// The time a pointer at x names while scrubbing, within 0 … D; none without a width.
inline std::optional<double> scrubTime(double x, double D, double W) {
    if (!(W > 0) || !std::isfinite(W)) return std::nullopt;
    const double t = D * (x / W);
    if (!std::isfinite(t)) return std::nullopt;
    return std::clamp(t, 0.0, D);
}

// The ruler's step in seconds for a track of length D.
inline double rulerStep(double D) {
    if (D > 3600) return 600;
    if (D > 1200) return 300;
    if (D > 300) return 60;
    if (D > 60) return 10;
    return 5;
}

// The whole part of W / 90: what the thumbnail load is keyed by, so a resize within one slot
// reloads nothing.
inline int slotKey(double W) {
    if (!(W > 0) || !std::isfinite(W)) return 0;
    return int(std::floor(W / slotWidth));
}
// The number of thumbnail slots: one per 90 px, at least 4.
inline int slotCount(double W) { return std::max(slotKey(W), minimumSlots); }
// The time slot i of n shows, for a source of the length.
inline double slotTime(int i, int n, double length) {
    if (n <= 0 || !std::isfinite(length) || length < 0) return 0;
    return (i + 0.5) * length / n;
}

// The minutes between automatic chapters as stored: a whole number 1 … 60 (halves away from
// zero); 5 for a value that is not a number.
inline double normalisedMinutes(double m) {
    if (!std::isfinite(m)) return 5;
    return std::min(std::max(std::round(m), 1.0), 60.0);
}

// What a write of an In or Out point does: nothing (`write` false), clears it (no value) or sets it.
struct TrimWrite {
    bool write = false;
    std::optional<double> value;
    friend bool operator==(const TrimWrite&, const TrimWrite&) = default;
};

// The In or Out tool at the playhead p, for the item's kept part trimIn … trimOut of a file
// `duration` long: the kept part stays at least 1 s long, and a point within 0.05 s of its end
// of the file is no point.
inline TrimWrite setTrim(bool isIn, double p, double trimIn, double trimOut, double duration) {
    if (!std::isfinite(p)) return {};
    // A file shorter than the kept second would otherwise get an In point before its start or an
    // Out point after its end: those are no point too.
    if (isIn) {
        const double v = std::min(trimOut - 1, p);
        if (p < 0.05 || !(v >= 0.05)) return {true, std::nullopt};
        return {true, v};
    }
    const double v = std::max(p, trimIn + 1);
    if (p > duration - 0.05 || !(v <= duration - 0.05)) return {true, std::nullopt};
    return {true, v};
}

// A dragged chapter's time: where it started plus the pointer's travel, at least 0.5 s from both
// ends of the source. A track shorter than 1 s keeps the mark in its middle, so the time is
// never negative; without a width, or for a travel that is not a number, nothing is written.
inline std::optional<double> chapterDragTime(double start, double travel, double D, double W) {
    if (!(W > 0) || !std::isfinite(W) || !std::isfinite(start) || !std::isfinite(travel)) return std::nullopt;
    const double raw = start + D * (travel / W);
    if (!std::isfinite(raw)) return std::nullopt;
    const double high = D - 0.5;
    if (high < 0.5) return D / 2;
    return std::min(std::max(raw, 0.5), high);
}

// What one movement of an In or Out handle writes: the point (none clears it) and the playhead.
struct HandleMove {
    std::optional<double> point;
    double playhead = 0;
};

// A handle dragged from `start` (the item's trimIn or trimOut when the drag began) by `travel`
// px on a track W px wide; trimIn and trimOut as the item holds them now, duration the file's.
// None without a width or for a position that is not a number.
inline std::optional<HandleMove> handleDrag(bool isIn, double start, double travel, double D, double W, double trimIn,
                                            double trimOut, double duration) {
    if (!(W > 0) || !std::isfinite(W) || !std::isfinite(start) || !std::isfinite(travel)) return std::nullopt;
    const double p = start + D * (travel / W);
    if (!std::isfinite(p)) return std::nullopt;
    const double P = std::max(p, 0.0);
    HandleMove move;
    move.playhead = std::min(D, P);
    if (isIn) {
        const double v = std::min(trimOut - 1, P);
        if (!(v < 0.05)) move.point = v;
        return move;
    }
    double v = std::min(p, duration);
    if (v <= trimIn + 1) v = trimIn + 1;
    if (!(v > duration - 0.05)) move.point = v;
    return move;
}

// Frames per second by the project's television standard.
inline double frameRate(TVStandard standard) {
    if (standard == TVStandard::ntsc) return 30000.0 / 1001;
    if (standard == TVStandard::film) return 24000.0 / 1001;
    return 25;
}

// "3 chapters", "1 chapter", "12 chapters (one per slide)".
inline std::string chapterCount(size_t n, bool slideshow) {
    std::string text = plural(std::int64_t(n), "chapter");
    if (slideshow) text += " (one per slide)";
    return text;
}

} // namespace tamber::ui::TimelineLogic
