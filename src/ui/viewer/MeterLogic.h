#pragma once
// The level meter's rules without a widget: where a level sits on a bar, when the peak line shows
// and turns red, the colours of the scale, and how a picture and its meter column share a space.
#include <QColor>
#include <QSizeF>

#include <algorithm>
#include <array>
#include <cmath>

namespace tamber::ui::MeterLogic {

// The marks of the dB scale, top to bottom.
inline constexpr std::array<int, 8> marks = {0, -6, -12, -18, -24, -36, -48, -60};

// The meter column and the space beside the picture.
inline constexpr double meterWidth = 62;
inline constexpr double meterSpacing = 8;

// Where a linear level (full scale 1.0) sits on a bar, 0 (−60 dB and below) … 1 (0 dB and above),
// linearly in dB between.
inline double fraction(double level) {
    if (std::isnan(level)) return 0;
    const double dB = 20 * std::log10(std::max(level, 0.000001));
    return std::clamp((dB + 60) / 60, 0.0, 1.0);
}

// The mark's height above a bar's bottom, as a share of the bar.
inline double markFraction(int mark) { return (mark + 60) / 60.0; }

// The peak line shows above 0.0001 and is red from 0.999 (full level) on.
inline bool peakShown(double peak) { return peak > 0.0001; }
inline bool peakRed(double peak) { return peak >= 0.999; }

// A scale label's colour: red from −6 dB up, yellow from −18 up to below −6, secondary below.
enum class Tier { red, yellow, secondary };
inline Tier tier(int mark) {
    if (mark >= -6) return Tier::red;
    if (mark >= -18) return Tier::yellow;
    return Tier::secondary;
}

// The ratio of an aspect: width ÷ height when the height is at least 1, else the width itself;
// at least 0.1.
inline double ratio(QSizeF aspect) {
    const double r = aspect.height() >= 1 ? aspect.width() / aspect.height() : aspect.width();
    return std::isfinite(r) ? std::max(r, 0.1) : 0.1;
}

// The picture's size beside a meter column (or alone) in the space.
struct Layout {
    QSizeF picture;   // at least 1 × 1
    double meter = 0; // the column's width; 0 without meters
};

inline Layout layout(QSizeF aspect, bool showMeters, QSizeF space) {
    const double m = showMeters ? meterWidth : 0;
    const double s = showMeters ? meterSpacing : 0;
    const double r = ratio(aspect);
    const double w = std::min(r * space.height(), space.width() - m - s);
    const double h = w / r;
    return {QSizeF(std::max(w, 1.0), std::max(h, 1.0)), m};
}

// The period in seconds over which a menu's music meter runs: the loop length at most 30 s and
// at least 1 s; a loop length that is not a number counts as 30 s.
inline double musicPeriod(double loopLength) {
    if (!std::isfinite(loopLength)) return 30;
    return std::max(std::min(loopLength, 30.0), 1.0);
}

} // namespace tamber::ui::MeterLogic
