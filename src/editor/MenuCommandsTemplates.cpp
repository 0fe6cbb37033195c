// The user's own menu templates in the editor: saving a menu's look as one, and making a menu
// from one (its files carried into the project, rescaled to the project's design size, its look
// and lettering on the new menu) as one undo step.
#include "editor/MenuCommands.h"
#include "editor/UserTemplates.h"
#include "model/MenuLook.h"

#include <algorithm>
#include <unordered_set>

namespace tamber {

namespace {

std::string trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace

void MenuCommands::saveTemplate(const UUID& menu, const std::string& name) {
    if (!document_.openProject()) return;
    const DiscMenu* found = document_.openProject()->menu(menu);
    if (!found) return;
    std::string chosen = trimmed(name);
    if (chosen.empty()) chosen = found->name;
    try {
        UserTemplates::save(*found, chosen, *document_.openProject());
        document_.setStatus("Saved \"" + chosen + "\" as a template: it is in New Menu, under Your Templates");
    } catch (const std::exception& error) {
        document_.setStatus(std::string("Could not save the template: ") + error.what());
    }
}

bool MenuCommands::newMenu(const std::string& name, const UserTemplate& from, ButtonStyleChoice buttons) {
    const auto assets = document_.assetsFolder();
    if (!document_.openProject() || !assets) return false;
    DiscMenu look = from.menu;
    try {
        UserTemplates::carry(look, *assets / "Templates" / document_.fileName(from.name, "Template"));
    } catch (const std::exception& error) {
        document_.setStatus(std::string("Could not copy the template's files: ") + error.what());
        return false;
    }
    Project scratch = *document_.openProject();
    scratch.menus = {look};
    scratch.rescaleMenus(from.design, document_.openProject()->designSize());
    look = scratch.menus.front();

    std::unordered_set<UUID> before;
    for (const DiscMenu& m : document_.openProject()->menus) before.insert(m.id);
    if (!newMenu(name, look.background, buttons)) return false;

    const bool hasText =
        std::any_of(look.elements.begin(), look.elements.end(), [](const MenuElement& e) { return e.kind.isText(); });
    Project changed = *document_.openProject();
    for (DiscMenu& menu : changed.menus.mut()) {
        if (before.contains(menu.id)) continue;
        if (hasText) {
            const std::unordered_set<UUID> members = buttonMembers(menu);
            menu.elements.eraseIf([&](const MenuElement& e) { return e.kind.isText() && !members.contains(e.id); });
        }
        menu.takeStyle(look, from.buttonText);
        std::vector<MenuElement> beneath;
        for (MenuElement element : look.elements) {
            element.id = UUID::random();
            beneath.push_back(std::move(element));
        }
        std::vector<MenuElement>& elements = menu.elements.mut();
        elements.insert(elements.begin(), beneath.begin(), beneath.end());
    }
    // Part of the step that made the menu: undoing it takes the look away with the menu.
    document_.assignProject(std::move(changed));
    document_.setStatus("Made " + name + " from your template \"" + from.name + "\"");
    return true;
}

} // namespace tamber
