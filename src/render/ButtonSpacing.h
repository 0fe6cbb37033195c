#pragma once
// Buttons whose highlights lie close together are hard to tell apart on a television, and
// highlights that overlap can show together. tooClose lists the pairs of a menu's buttons whose
// highlight areas come too near each other (the pre-build check warns of each); push works out
// how far buttons the user is moving must shift to clear all the others.
#include "model/Project.h"

#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tamber::ButtonSpacing {

struct Offset {
    double dx = 0, dy = 0;
    friend bool operator==(const Offset&, const Offset&) = default;
};

// Pairs of buttons (the earlier in the menu's order first) whose highlight areas, each grown by
// max(5.5, x45/2 − 0.5) with x45 = round(design width / 45), intersect.
std::vector<std::pair<MenuButton, MenuButton>> tooClose(const DiscMenu& menu, const Project& project);

// The whole-unit shift that moves the buttons holding any of the moving elements clear of the
// other buttons' highlight areas grown by max(x45, 12); none when nothing needs to move.
std::optional<Offset> push(const DiscMenu& menu, const Project& project, const std::unordered_set<UUID>& moving);

} // namespace tamber::ButtonSpacing
