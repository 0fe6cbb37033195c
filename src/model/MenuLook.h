#pragma once
// What makes up a menu's look apart from what it does, shared by carrying a look onto another
// menu, saving a menu as a template and laying out chapter pages.
#include "model/Menu.h"

#include <unordered_set>

namespace tamber {

// Every element some button of the menu holds.
std::unordered_set<UUID> buttonMembers(const DiscMenu& menu);

// The source's look alone goes onto the menu: background, loop length, music and its volume,
// highlight and activated colours.
void takeLook(DiscMenu& menu, const DiscMenu& source);

} // namespace tamber
