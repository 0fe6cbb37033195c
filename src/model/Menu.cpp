/*
 * Answers questions about one menu and clears ids that no longer match anything in it. Buttons
 * refer to elements, and to each other, by id alone, so the lookups scan the lists and give null
 * for an unknown id, which the locking and frame rules check before use. After elements or buttons
 * are removed, tidyButtons brings the links back in step.
 */
#include "model/Menu.h"

#include <algorithm>
#include <unordered_set>

namespace tamber {

std::string_view HighlightStyle::label() const {
    // Indexed by the enumerator's value, so the order must follow underline, outline, dot.
    static constexpr std::string_view labels[] = {"Underline", "Frame", "Arrow Marker"};
    return labels[value];
}

HighlightStyle HighlightStyle::reading(std::string_view text) {
    if (auto known = fromRawValue(text)) return *known;
    if (text == "box") return outline;
    return underline;
}

const MenuElement* DiscMenu::element(const UUID& id) const {
    for (const MenuElement& e : elements)
        if (e.id == id) return &e;
    return nullptr;
}

MenuElement* DiscMenu::element(const UUID& id) {
    // The const reference selects the other overload; a plain call would recurse without end. The
    // pointer found is then turned into an index for the editable list.
    const DiscMenu& self = *this;
    const MenuElement* found = self.element(id);
    if (!found) return nullptr;
    return &elements[size_t(found - self.elements.vec().data())];
}

const MenuButton* DiscMenu::button(const UUID& forElement) const {
    for (const MenuButton& b : buttons)
        if (std::find(b.elementIDs.begin(), b.elementIDs.end(), forElement) != b.elementIDs.end()) return &b;
    return nullptr;
}

bool DiscMenu::isLocked(const UUID& id) const {
    const MenuElement* e = element(id);
    if (!e) return false;
    if (e->locked) return *e->locked;
    // Finding e shows the list is not empty, so front() exists; comparing addresses tests for the
    // first position.
    return &elements.front() == e;
}

bool DiscMenu::isStill() const {
    return !isMotion() && (!music || music->empty());
}

bool DiscMenu::isMotion() const {
    if (background.isVideo()) return true;
    return std::any_of(elements.begin(), elements.end(), [](const MenuElement& e) {
        const auto* preview = e.kind.asPreview();
        return preview && preview->animated;
    });
}

Rect DiscMenu::buttonFrame(const MenuButton& b) const {
    Rect frame = Rect::null();
    for (const UUID& id : b.elementIDs) {
        const MenuElement* e = element(id);
        if (!e) continue;
        frame = frame.united(e->frame);
        if (e->caption) {
            // The caption box is as wide as the element and 1.35 times the text size high: below a
            // bottom edge at 200, with a gap of 8 and size 40, it runs from 208 to 262.
            Rect box{e->frame.minX(), e->frame.maxY() + e->captionGap, e->frame.absWidth(), e->caption->size * 1.35};
            frame = frame.united(box);
        }
    }
    return frame;
}

void DiscMenu::tidyButtons() {
    std::unordered_set<UUID> present;
    for (const MenuElement& e : elements) present.insert(e.id);
    auto gone = [&](const UUID& id) { return !present.contains(id); };

    bool anyGone = std::any_of(buttons.begin(), buttons.end(), [&](const MenuButton& b) {
        return std::any_of(b.elementIDs.begin(), b.elementIDs.end(), gone);
    });
    if (anyGone) {
        for (MenuButton& b : buttons.mut()) std::erase_if(b.elementIDs, gone);
        buttons.eraseIf([](const MenuButton& b) { return b.elementIDs.empty(); });
    }

    // Collected after the emptied buttons are gone, so that links to those count as stale too: if
    // B lost its last element, a right link from A to B is reset here.
    std::unordered_set<UUID> remaining;
    for (const MenuButton& b : buttons) remaining.insert(b.id);
    auto keep = [&](std::optional<UUID>& link) {
        if (link && !remaining.contains(*link)) link.reset();
    };
    // Only touch (and so unshare) the buttons when a link actually goes.
    bool anyStale = defaultButton && !remaining.contains(*defaultButton);
    for (const MenuButton& b : buttons)
        for (const auto* link : {&b.up, &b.down, &b.left, &b.right})
            if (*link && !remaining.contains(**link)) anyStale = true;
    if (!anyStale) return;
    keep(defaultButton);
    for (MenuButton& b : buttons.mut())
        for (auto* link : {&b.up, &b.down, &b.left, &b.right}) keep(*link);
}

} // namespace tamber
