/*
 * Takes menus out of a project and leads the buttons that pointed at them on to menus that stay.
 * The page arrows of the removed chapter menus are read into two maps first, because they vanish
 * with the menus. The menus are erased next, the remaining ones are rerouted along those maps, and
 * tidyLinks runs last, once the buttons have their final targets.
 */
#include "editor/MenuRemoval.h"

#include "editor/MenuRemovalDetail.h"
#include "layout/MenuLayout.h"

#include <algorithm>

namespace tamber {

namespace MenuRemoval {

std::optional<std::string> arrow(const DiscMenu& menu, const MenuButton& button) {
    for (const UUID& id : button.elementIDs) {
        const MenuElement* element = menu.element(id);
        if (!element) continue;
        if (element->name == "Previous Page" || element->name == "Next Page") return element->name;
    }
    return std::nullopt;
}

std::optional<UUID> follow(UUID x, const PageLinks& links, const std::unordered_set<UUID>& removed) {
    // A ring of removed pages would lead round for ever: no chain is longer than the map.
    for (size_t taken = 0;; ++taken) {
        // Tested before the bound, so the target of the last link still counts. With links A to B
        // and B to A, both removed, x is A again after two steps, taken equals the map's size and
        // the answer is none.
        if (!removed.contains(x)) return x;
        const auto next = links.find(x);
        if (next == links.end() || taken >= links.size()) return std::nullopt;
        x = next->second;
    }
}

} // namespace MenuRemoval

namespace {

// The buttons of the menu that lead to removed menus: moved on along the page links, or dead.
void reroute(DiscMenu& menu, const std::unordered_set<UUID>& removed, const MenuRemoval::PageLinks& previous,
             const MenuRemoval::PageLinks& next, Size design) {
    auto leadsAway = [&](const MenuButton& b) {
        return b.target.kind == PlayTarget::Kind::menu && removed.contains(b.target.id);
    };
    if (std::none_of(menu.buttons.begin(), menu.buttons.end(), leadsAway)) return;

    std::unordered_set<UUID> dead;
    std::unordered_set<UUID> words;
    for (MenuButton& button : menu.buttons.mut()) {
        if (!leadsAway(button)) continue;
        // Only a "Previous Page" arrow goes backwards; a button with any other name or none goes
        // forwards. With page 2 of 3 removed, page 1's next arrow moves to 3 and page 3's previous
        // arrow to 1.
        const bool back = MenuRemoval::arrow(menu, button) == std::optional<std::string>("Previous Page");
        const auto to = MenuRemoval::follow(button.target.id, back ? previous : next, removed);
        // A chain that comes round to this very menu counts as finding none.
        if (to && *to != menu.id) {
            button.target = PlayTarget::menu(*to);
            continue;
        }
        dead.insert(button.id);
        if (button.elementIDs.size() != 1) continue;
        const MenuElement* element = menu.element(button.elementIDs.front());
        // Noted while the button still lists its elements. Pictures and elements tied to a layer
        // stay on the menu.
        if (element && element->kind.isText() && !element->layer) words.insert(element->id);
    }
    if (dead.empty()) return;
    menu.buttons.eraseIf([&](const MenuButton& b) { return dead.contains(b.id); });
    if (words.empty()) return;
    menu.elements.eraseIf([&](const MenuElement& e) { return words.contains(e.id); });
    MenuLayout::layoutNavRow(menu, design);
}

} // namespace

void removeMenus(const std::unordered_set<UUID>& removed, Project& project) {
    if (removed.empty()) return;
    MenuRemoval::PageLinks previous, next;
    for (const DiscMenu& menu : project.menus) {
        if (!removed.contains(menu.id) || !menu.chaptersFrom) continue;
        for (const MenuButton& button : menu.buttons) {
            if (button.target.kind != PlayTarget::Kind::menu) continue;
            const auto name = MenuRemoval::arrow(menu, button);
            if (name == "Previous Page") previous[menu.id] = button.target.id;
            if (name == "Next Page") next[menu.id] = button.target.id;
        }
    }
    project.menus.eraseIf([&](const DiscMenu& m) { return removed.contains(m.id); });
    const Size design = project.designSize();
    for (DiscMenu& menu : project.menus.mut()) reroute(menu, removed, previous, next, design);
    project.tidyLinks();
}

} // namespace tamber
