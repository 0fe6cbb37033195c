/*
 * Builds the copy before the edit, so that its id is already known when the step has appended it
 * and the selection moves to it.
 */
#include "editor/MenuCommands.h"
#include "editor/MenuDuplicate.h"

namespace tamber {

void MenuCommands::duplicateMenu(const UUID& menu) {
    const auto& project = document_.openProject();
    if (!project) return;
    const DiscMenu* source = project->menu(menu);
    if (!source) return;
    const DiscMenu copy = duplicatedMenu(*source);
    document_.edit("Duplicate Menu", [&](Project& p) { p.menus.mut().push_back(copy); });
    document_.setSelection(Selection::menu(copy.id));
}

} // namespace tamber
