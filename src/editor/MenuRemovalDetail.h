#pragma once
// The steps of removing menus, for tests.
#include "model/Project.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tamber::MenuRemoval {

using PageLinks = std::unordered_map<UUID, UUID>;

// "Previous Page" or "Next Page" when one of the button's elements bears that name (the first
// in the button's order); none otherwise.
std::optional<std::string> arrow(const DiscMenu& menu, const MenuButton& button);
// Follows the links from x while x is removed; none when a removed menu has no link or the
// links go round among removed menus only.
std::optional<UUID> follow(UUID x, const PageLinks& links, const std::unordered_set<UUID>& removed);

} // namespace tamber::MenuRemoval
