// Buttons of one menu: the rules that decide whether elements may become one, making one,
// taking an element out of its button and removing a button while its elements stay.
#include "editor/ElementCommands.h"

#include <algorithm>

namespace tamber {

// No value means the elements may become a button; otherwise the text is the reason, ready for the
// status line. The menu is passed in and need not be the one in the project, so callers can test a
// trial copy holding an element not added yet.
std::optional<std::string> ElementCommands::buttonProblem(const DiscMenu& menu, const std::vector<UUID>& elements) const {
    if (!document_.openProject() || elements.empty()) return "Select one or more elements first.";
    // The namespace is spelled out because this member hides the free function of the same name.
    return tamber::buttonProblem(*document_.openProject(), menu, elements);
}

namespace {

// The first chosen element's words, its caption's words or its name.
std::string buttonName(const std::vector<const MenuElement*>& chosen) {
    if (chosen.empty()) return "Button";
    const MenuElement& first = *chosen.front();
    // The order matters: a text's own words come before a caption, and the plain name is the last
    // resort. Only the first chosen element counts, so the order of the ids decides.
    if (const TextStyle* style = first.kind.textStyle()) return style->string;
    if (first.caption) return first.caption->string;
    return first.name;
}

// Picks the target in rising order of weight: the project's first item or the first menu, then a
// chosen preview, then an item whose name equals the words of the first chosen text.
PlayTarget buttonTarget(const Project& project, const std::vector<const MenuElement*>& chosen) {
    PlayTarget target = project.media.empty() ? PlayTarget::firstMenu() : PlayTarget::media(project.media[0].id);
    // The loop does not stop at a match, so with several previews the last one decides.
    for (const MenuElement* element : chosen)
        if (const auto* preview = element->kind.asPreview()) target = PlayTarget::media(preview->media);
    // This is left only when the project has no media and no preview was chosen, so there is no
    // item name to compare.
    if (!target.is(PlayTarget::Kind::media)) return target;
    const auto text = std::find_if(chosen.begin(), chosen.end(), [](const MenuElement* e) { return e->kind.isText(); });
    if (text == chosen.end()) return target;
    const std::string& words = (*text)->kind.textStyle()->string;
    // The words must match the name exactly. A preview of "Trailer" chosen with the text "Film"
    // plays "Film" if an item has that name, and "Trailer" if not.
    for (const MediaItem& item : project.media)
        if (item.name == words) return PlayTarget::media(item.id);
    return target;
}

} // namespace

void ElementCommands::makeButton(const UUID& menuID, const std::vector<UUID>& elements) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const DiscMenu& menu = document_.openProject()->menus[size_t(*index)];
    if (auto problem = buttonProblem(menu, elements)) {
        document_.setStatus(std::move(*problem));
        return;
    }
    // These pointers lead into the open project, so the name and the target are worked out before
    // the edit starts.
    std::vector<const MenuElement*> chosen;
    for (const UUID& id : elements)
        if (const MenuElement* element = menu.element(id)) chosen.push_back(element);
    MenuButton button;
    button.name = buttonName(chosen);
    button.target = buttonTarget(*document_.openProject(), chosen);
    button.elementIDs = elements;
    document_.edit("Make Button", [&](Project& project) {
        DiscMenu& changed = project.menus.mut()[size_t(*index)];
        auto& buttons = changed.buttons.mut();
        // The chosen elements leave their earlier buttons first. Adding the new button before this
        // loop would strip it of its own elements too.
        for (MenuButton& old : buttons)
            std::erase_if(old.elementIDs, [&](const UUID& id) {
                return std::find(elements.begin(), elements.end(), id) != elements.end();
            });
        buttons.push_back(button);
        // An earlier button may have lost its last element above, so the repair runs once all
        // lists are final.
        repairButtons(changed);
    });
}

void ElementCommands::takeOutOfButton(const UUID& menuID, const UUID& element) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    // The qualified name calls the free function; without it the call would mean this member.
    document_.edit("Take Out of Button", [&](Project& project) { tamber::takeOutOfButton(project.menus.mut()[size_t(*index)], element); });
}

void ElementCommands::removeButton(const UUID& menuID, const UUID& button) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    document_.edit("Remove Button", [&](Project& project) {
        DiscMenu& menu = project.menus.mut()[size_t(*index)];
        // An unknown id leaves the menu as it is, without even a repair.
        if (std::none_of(menu.buttons.begin(), menu.buttons.end(), [&](const MenuButton& b) { return b.id == button; }))
            return;
        // Only the button goes; the elements it was made of are not touched. The repair follows,
        // so that it works on the remaining buttons.
        menu.buttons.eraseIf([&](const MenuButton& b) { return b.id == button; });
        repairButtons(menu);
    });
}

} // namespace tamber
