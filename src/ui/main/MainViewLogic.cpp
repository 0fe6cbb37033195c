#include "ui/main/MainViewLogic.h"

#include <algorithm>
#include <cmath>

namespace tamber::ui::MainViewLogic {

namespace {

// A stored height from a settings file may be anything; a non-finite one counts as automatic.
double usable(double stored) { return std::isfinite(stored) ? stored : 0; }

double viewerKeeps(double height) { return height - viewerMinimum - handleHeight; }

// Never under 120 nor under what the timeline's content needs, and never so high that the viewer
// gets less than 260 while the row allows it.
double clampedHeight(double height, double wanted, double least) {
    const double lowest = std::max(std::isfinite(least) ? least : 0.0, double(timelineMinimum));
    return std::min(std::max(viewerKeeps(height), lowest), std::max(wanted, lowest));
}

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

double timelineHeight(double height, double stored, double least) {
    const double wanted = usable(stored) > 0 ? usable(stored) : std::min(0.24 * height, double(timelineAutomatic));
    return clampedHeight(height, wanted, least);
}

double draggedHeight(double height, double dragStart, double dy, double least) {
    return clampedHeight(height, std::isfinite(dy) ? dragStart - dy : dragStart, least);
}

} // namespace tamber::ui::MainViewLogic
