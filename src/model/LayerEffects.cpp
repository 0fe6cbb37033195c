/*
 * Reports which optional effects are present, how much margin they need around the owner, and what
 * they become at another scale. The on switch changes none of these results, so a caller that
 * wants it respected has to test it separately.
 */
#include "model/LayerEffects.h"

#include <cmath>

namespace tamber {

bool LayerEffects::isEmpty() const {
    return !dropShadow && !innerShadow && !outerGlow && !innerGlow && !bevel && !colorOverlay && !gradientOverlay &&
           !stroke;
}

std::vector<std::string> LayerEffects::names() const {
    std::vector<std::string> list;
    if (dropShadow) list.push_back("Drop Shadow");
    if (innerShadow) list.push_back("Inner Shadow");
    if (outerGlow) list.push_back("Outer Glow");
    if (innerGlow) list.push_back("Inner Glow");
    if (bevel) list.push_back("Bevel");
    if (colorOverlay) list.push_back("Colour Overlay");
    if (gradientOverlay) list.push_back("Gradient Overlay");
    if (stroke) list.push_back("Stroke");
    return list;
}

double LayerEffects::reach() const {
    double r = 0;
    // Each step takes the new value when r <= it, so a NaN never replaces r.
    auto widen = [&r](double v) {
        if (r <= v) r = v;
    };
    // The angle is ignored, so the full distance counts on every side. Distance 10 and size 8 give
    // 10 + 12 = 22, and 24 is returned if nothing reaches further. The effects compete for the
    // largest value; they are not added up.
    if (dropShadow) {
        double t = dropShadow->distance + 1.5 * dropShadow->size;
        if (t >= 0) r = t;
    }
    if (outerGlow) widen(1.5 * outerGlow->size);
    if (stroke && stroke->position != StrokePosition::inside) widen(stroke->size);
    if (bevel && bevel->style != BevelStyle::inner) widen(bevel->size);
    return std::ceil(r) + 2;
}

LayerEffects LayerEffects::scaled(double k) const {
    LayerEffects copy = *this;
    // Pointers to the optionals let one loop edit the copy's own members. Fractions and angles
    // keep their values.
    for (auto* shadow : {&copy.dropShadow, &copy.innerShadow}) {
        if (!*shadow) continue;
        (*shadow)->distance *= k;
        (*shadow)->size *= k;
    }
    for (auto* glow : {&copy.outerGlow, &copy.innerGlow})
        if (*glow) (*glow)->size *= k;
    if (copy.bevel) {
        copy.bevel->size *= k;
        copy.bevel->soften *= k;
    }
    if (copy.stroke) copy.stroke->size *= k;
    return copy;
}

} // namespace tamber
