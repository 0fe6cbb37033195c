#pragma once
// Removing menus from a project without leaving a link that names nothing: buttons that led to
// a removed chapter page move along the removed pages' own page arrows to the nearest page that
// stays; buttons that find none go (a lone plain word with its button), and the project's other
// links are repaired.
#include "model/Project.h"

#include <unordered_set>

namespace tamber {

void removeMenus(const std::unordered_set<UUID>& removed, Project& project);

} // namespace tamber
