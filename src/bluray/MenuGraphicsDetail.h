#pragma once
// Steps of a menu's graphics, open to tests.
#include "bluray/IGEncoder.h"
#include "bluray/MenuGraphics.h"

#include <vector>

namespace tamber::BlurayAuthor {

// A button that goes onto the disc, with the plane rectangle its highlight can cover. Its id is
// its position in the list.
struct PlaneButton {
    const MenuButton* button = nullptr;
    PlaneRect rect;
};

// The menu's first 32 buttons that have a frame, in the menu's order. A button whose elements
// are gone (or whose frame is not finite) has nothing to show and stays off the disc.
std::vector<PlaneButton> planeButtons(const DiscMenu& menu, const Project& project);

// A highlight-mask value as a picture's palette index: 0 (clear) below 8, else 1 to 16.
int maskIndex(int grey);

// The display set's buttons and the id of the one lit first.
std::vector<IGButton> igButtons(const DiscMenu& menu, const Project& project, const Objects& objects);
int defaultButton(const DiscMenu& menu, const std::vector<PlaneButton>& onDisc);

} // namespace tamber::BlurayAuthor
