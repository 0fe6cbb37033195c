#include "ui/main/MainViewLogic.h"

#include <algorithm>
#include <cmath>

namespace tamber::ui::MainViewLogic {

namespace {

// A stored height from a settings file may be anything; a non-finite one counts as automatic.
double usable(double stored) { return std::isfinite(stored) ? stored : 0; }

double viewerKeeps(double height) { return height - viewerMinimum - handleHeight; }

} // namespace

double fifth(double width) { return std::round(0.2 * width); }

double leftWidth(double width, double mediaDetails, double media) {
    const double lo = std::max(mediaDetails, double(leftMinimum));
    const double hi = std::max(lo, fifth(width));
    return std::min(hi, std::max(lo, media));
}

double inspectorWidth(double width, double inspectorFit) {
    return std::min(std::max(fifth(width), double(inspectorMinimum)), std::max(inspectorFit, double(inspectorMinimum)));
}

double timelineHeight(double height, double stored) {
    const double wanted = usable(stored) > 0 ? usable(stored) : std::min(0.24 * height, double(timelineAutomatic));
    return std::min(std::max(viewerKeeps(height), double(timelineMinimum)), std::max(wanted, double(timelineMinimum)));
}

double draggedHeight(double height, double dragStart, double dy) {
    const double wanted = std::isfinite(dy) ? dragStart - dy : dragStart;
    return std::min(std::max(viewerKeeps(height), double(timelineMinimum)), std::max(wanted, double(timelineMinimum)));
}

} // namespace tamber::ui::MainViewLogic
