// A menu's look carried onto another menu without touching what it does: its buttons, targets,
// words, positions and sizes stay; the background, music, highlight and lettering follow.
#include "model/Menu.h"
#include "model/MenuLook.h"

#include <unordered_set>

namespace tamber {

std::unordered_set<UUID> buttonMembers(const DiscMenu& menu) {
    std::unordered_set<UUID> members;
    for (const MenuButton& button : menu.buttons) members.insert(button.elementIDs.begin(), button.elementIDs.end());
    return members;
}

void takeLook(DiscMenu& menu, const DiscMenu& source) {
    menu.background = source.background;
    menu.loopLength = source.loopLength;
    menu.music = source.music;
    menu.musicVolume = source.musicVolume;
    menu.highlight = source.highlight;
    menu.highlightColor = source.highlightColor;
    menu.activateColor = source.activateColor;
}

namespace {

// The first text of the menu, bottom of the stacking order first, that no button holds.
std::optional<TextStyle> plainLettering(const DiscMenu& menu) {
    const auto members = buttonMembers(menu);
    for (const MenuElement& element : menu.elements)
        if (const TextStyle* style = element.kind.textStyle(); style && !members.contains(element.id)) return *style;
    return std::nullopt;
}

void letter(TextStyle& style, const TextStyle& lettering) {
    style.font = lettering.font;
    style.bold = lettering.bold;
    style.color = lettering.color;
    style.shadow = lettering.shadow;
    style.outlined = lettering.outlined;
    style.outlineColor = lettering.outlineColor;
}

} // namespace

std::optional<TextStyle> DiscMenu::buttonLettering() const {
    for (const MenuButton& button : buttons)
        for (const UUID& id : button.elementIDs)
            if (const MenuElement* found = element(id))
                if (const TextStyle* style = found->kind.textStyle()) return *style;
    return std::nullopt;
}

void DiscMenu::takeStyle(const DiscMenu& source, const std::optional<TextStyle>& buttonText) {
    takeLook(*this, source);

    const std::optional<TextStyle> plain = plainLettering(source);
    if (!plain && !buttonText) return;
    const auto members = buttonMembers(*this);
    for (MenuElement& element : elements.mut()) {
        TextStyle* style = element.kind.textStyle();
        if (!style) continue;
        const std::optional<TextStyle>& lettering = members.contains(element.id) ? buttonText : plain;
        if (lettering) letter(*style, *lettering);
    }
}

} // namespace tamber
