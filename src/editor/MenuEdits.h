#pragma once
// The menu edits under the controller's element and button commands, as functions on values:
// the button rules, taking elements out of buttons and off a menu, inserting copies, the
// reading order of buttons, moving a layer one step and the geometry of arranging. None touches
// the editor, so the tests reach them directly.
#include "model/Project.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tamber {

// Why these elements may not become one button, or none when they may. Reads the project for
// the design size, the disc kind and the button limit.
std::optional<std::string> buttonProblem(const Project& project, const DiscMenu& menu,
                                         const std::vector<UUID>& elements);

// The button repair after every change of a menu's elements or buttons: element links that name
// nothing go, then every button left without elements, then default and arrow links to them.
void repairButtons(DiscMenu& menu);

// The element leaves the first button that lists it; a button left empty goes.
void takeOutOfButton(DiscMenu& menu, const UUID& element);

// The elements leave the menu and their buttons; the buttons are tidied even when none went.
void removeElements(DiscMenu& menu, const std::unordered_set<UUID>& elements);

// Fresh copies of the elements (new ids, no lock, moved by the offset) go into the menu at the
// given index, just above the topmost element named in `above` (on top without one), with
// copies of the buttons made wholly of them while the menu has room. The copies' ids, in the
// order of the given elements.
std::vector<UUID> insertCopies(Project& project, const std::vector<MenuElement>& elements,
                               const std::vector<MenuButton>& buttons, size_t menuIndex, Size offset,
                               const std::unordered_set<UUID>& above);

// Positions of the buttons in reading order: rows from the top, a button joining a row while
// its top is less than 8 below the top of the row's first button, each row left to right. The
// frames are the buttons' frames in list order.
std::vector<size_t> readingOrder(const std::vector<Rect>& frames);

// The element's index after moving it by `step` places, when that move is allowed: neither it
// nor the element it lands on is locked.
std::optional<size_t> layerStep(const DiscMenu& menu, const UUID& element, long long step);

enum class Arrange {
    left,
    centre,
    right,
    top,
    middle,
    bottom,
    distributeAcross,
    distributeDown,
    sameWidth,
    sameHeight,
    centreOnMenu
};

// The new frames of the arranged elements (in the order given), each the integral rectangle
// of its arranged place. Empty when there is nothing to do (no frame; fewer than three to
// distribute).
std::vector<Rect> arranged(const std::vector<Rect>& frames, Arrange how, double designWidth);

// The smallest rectangle with whole-unit edges that covers the rectangle.
Rect integral(const Rect& rect);

// Default chapter names: an empty name or one beginning "Chapter " becomes "Chapter " + (position + 2).
void renameChapters(MediaItem& item);

// The word of a disc kind in the button-limit sentence.
std::string discWord(DiscFormat format);

} // namespace tamber
