/*
 * Copies the menu by value, then gives out new ids in passes: elements, buttons, then the links
 * between buttons, because each pass looks up ids that an earlier one put in a map.
 */
#include "editor/MenuDuplicate.h"

#include <unordered_map>

namespace tamber {

namespace {

using IdMap = std::unordered_map<UUID, UUID>;

// An unset link, or one to a button that is not in the map, comes back unset.
std::optional<UUID> mapped(const IdMap& map, const std::optional<UUID>& id) {
    if (!id) return std::nullopt;
    auto found = map.find(*id);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

} // namespace

DiscMenu duplicatedMenu(const DiscMenu& menu) {
    DiscMenu copy = menu;
    copy.id = UUID::random();
    copy.name = menu.name + " copy";
    copy.chaptersFrom.reset();

    IdMap elements;
    auto& copiedElements = copy.elements.mut();
    for (MenuElement& element : copiedElements) {
        const UUID fresh = UUID::random();
        elements[element.id] = fresh;
        element.id = fresh;
    }
    IdMap buttons;
    auto& copiedButtons = copy.buttons.mut();
    for (MenuButton& button : copiedButtons) {
        const UUID fresh = UUID::random();
        buttons[button.id] = fresh;
        button.id = fresh;
        std::vector<UUID> own;
        for (const UUID& id : button.elementIDs)
            if (auto found = elements.find(id); found != elements.end()) own.push_back(found->second);
        button.elementIDs = std::move(own);
    }
    // Arrows need a second pass, since a button may point to one further down the list that had no
    // new id yet.
    for (MenuButton& button : copiedButtons) {
        button.up = mapped(buttons, button.up);
        button.down = mapped(buttons, button.down);
        button.left = mapped(buttons, button.left);
        button.right = mapped(buttons, button.right);
    }
    copy.defaultButton = mapped(buttons, copy.defaultButton);
    return copy;
}

} // namespace tamber
