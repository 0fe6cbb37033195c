#pragma once
// A Blu-ray menu's buttons as an interactive-graphics stream: where each button sits on the
// 1920 × 1080 graphics plane, its pictures when selected and when activated (the renderer's
// highlight mask in the menu's two colours), its arrow-key neighbours and its commands.
#include "bluray/BlurayNavigation.h"
#include "model/Geometry.h"
#include "model/Project.h"

#include <cstdint>

namespace tamber::BlurayAuthor {

// The graphics plane of every Blu-ray kind, and the most buttons a menu carries onto it.
inline constexpr int planeWidth = 1920;
inline constexpr int planeHeight = 1080;
inline constexpr int mostButtons = 32;

// A rectangle of whole plane pixels.
struct PlaneRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PlaneRect&, const PlaneRect&) = default;
};

// A design rectangle scaled by sx, sy onto the plane, widened outwards to whole pixels, at least
// 8 × 8 and wholly on the plane. Edges that are not numbers count as the plane's top left.
PlaneRect planeRect(const Rect& rect, double sx, double sy);

// The bytes of all button pictures of the menu (two of one byte per pixel for each button on
// the disc): what a player must hold of it.
std::int64_t buttonBytes(const DiscMenu& menu, const Project& project);

// The menu's interactive-graphics stream: one display set, presented from the menu clip's
// first picture time `start` (90 kHz), for a clip of frame-rate code `rateCode`.
Bytes graphics(const DiscMenu& menu, const Project& project, const Objects& objects, int rateCode, std::int64_t start);

} // namespace tamber::BlurayAuthor
