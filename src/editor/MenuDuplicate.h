#pragma once
// A copy of a menu that stands on its own: new ids for the menu, its elements and its buttons,
// every link inside it pointing at the copy's own elements and buttons, " copy" added to the
// name, and no longer a chapter menu made from another menu.
#include "model/Menu.h"

namespace tamber {

DiscMenu duplicatedMenu(const DiscMenu& menu);

} // namespace tamber
