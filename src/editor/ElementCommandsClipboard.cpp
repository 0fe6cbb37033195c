// The element clipboard: copying elements with the buttons they form, pasting fresh copies into
// any menu of the open project, and duplicating within a menu. The system pasteboard is not used.
#include "editor/ElementCommands.h"
#include "layout/Connections.h"
#include "model/Words.h"

#include <algorithm>
#include <unordered_set>

namespace tamber {

namespace {

// The menu's elements named by the ids, in stacking order.
std::vector<MenuElement> chosen(const DiscMenu& menu, const std::vector<UUID>& ids) {
    // The menu's order counts, not the order of the ids: C and A chosen from A, B, C give A, C. An
    // id given twice yields one element, and an unknown one yields none.
    const std::unordered_set<UUID> given(ids.begin(), ids.end());
    std::vector<MenuElement> result;
    for (const MenuElement& element : menu.elements)
        if (given.contains(element.id)) result.push_back(element);
    return result;
}

// One visible strip is enough; a frame that only touches the canvas edge from outside does not
// count.
bool overlaps(const Rect& frame, Size design) {
    return frame.minX() < design.width && frame.maxX() > 0 && frame.minY() < design.height && frame.maxY() > 0;
}

} // namespace

void ElementCommands::copyElements(const UUID& menuID, const std::vector<UUID>& ids) {
    if (!document_.openProject()) return;
    const DiscMenu* menu = document_.openProject()->menu(menuID);
    if (!menu) return;
    ElementClip clip;
    clip.elements = chosen(*menu, ids);
    // When no id matches, the earlier clipboard content stays.
    if (clip.elements.empty()) return;
    const std::unordered_set<UUID> given(ids.begin(), ids.end());
    // A button comes along only if all its elements are copied. Of a button made of a picture and
    // a text, copying just the text takes the text without the button.
    for (const MenuButton& button : menu->buttons)
        if (std::all_of(button.elementIDs.begin(), button.elementIDs.end(), [&](const UUID& id) { return given.contains(id); }))
            clip.buttons.push_back(button);
    // The count is taken first because the next line moves the clip away.
    const size_t n = clip.elements.size();
    document_.setClipboard(std::move(clip));
    document_.setStatus("Copied " + plural(std::int64_t(n), "element") + ": choose a menu and press Ctrl+V");
}

void ElementCommands::pasteElements(const UUID& menuID) {
    if (!document_.clipboard()) return;
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const ElementClip clip = *document_.clipboard();
    const DiscMenu& menu = document_.openProject()->menus[size_t(*index)];
    // If any original is still in this menu, the copies shift by 20 so they do not cover it
    // exactly. In another menu, or after the originals were deleted, they keep their places. The
    // clip itself never changes, so pasting twice gives the same offset twice.
    const bool stillThere = std::any_of(clip.elements.begin(), clip.elements.end(),
                                        [&](const MenuElement& e) { return menu.element(e.id) != nullptr; });
    const double offset = stillThere ? 20 : 0;
    const Size design = document_.openProject()->designSize();
    // The frames are adjusted in a second list, so the clip keeps the original places for the next
    // paste.
    std::vector<MenuElement> elements = clip.elements;
    for (MenuElement& e : elements) {
        // An element that would lie wholly outside this canvas is centred. One 200 wide at x =
        // 1500 on a canvas 720 wide moves to x = 260.
        if (overlaps(e.frame, design)) continue;
        // An element larger than the canvas starts at 0 instead of a negative place.
        e.frame.x = std::max(design.width - e.frame.absWidth(), 0.0) / 2;
        e.frame.y = std::max(design.height - e.frame.absHeight(), 0.0) / 2;
    }
    // Filled inside the edit and read after it, for the selection and the count.
    std::vector<UUID> pasted;
    document_.edit("Paste Elements", [&](Project& project) {
        const auto made = insertCopies(project, elements, clip.buttons, size_t(*index), {offset, offset}, {});
        // The clip can outlive the media it shows. Copies of previews whose item has left the
        // project are collected here and removed in the same step, so undoing takes back the whole
        // paste.
        std::unordered_set<UUID> orphans;
        for (const UUID& id : made) {
            const MenuElement* e = project.menus[size_t(*index)].element(id);
            const auto* preview = e ? e->kind.asPreview() : nullptr;
            if (preview && !project.mediaItem(preview->media)) orphans.insert(id);
        }
        if (!orphans.empty()) {
            DiscMenu& changed = project.menus.mut()[size_t(*index)];
            changed.elements.eraseIf([&](const MenuElement& e) { return orphans.contains(e.id); });
        }
        // Only the copies that survived are kept, in the order they were made.
        for (const UUID& id : made)
            if (project.menus[size_t(*index)].element(id)) pasted.push_back(id);
        // Runs after the previews without media are gone, so it sees the final elements.
        project.tidyLinks();
        const std::unordered_set<UUID> fresh(pasted.begin(), pasted.end());
        DiscMenu& changed = project.menus.mut()[size_t(*index)];
        // A pasted button may lead to a menu or item that no longer exists; it then goes to the
        // first menu. Buttons that were in the menu before are left alone, which is why the ids of
        // the fresh copies are checked.
        for (MenuButton& button : changed.buttons.mut()) {
            const bool isPasted = std::any_of(button.elementIDs.begin(), button.elementIDs.end(),
                                              [&](const UUID& id) { return fresh.contains(id); });
            if (isPasted && !exists(project, button.target)) button.target = PlayTarget::firstMenu();
        }
    });
    document_.setSelection(Selection::of(menuID, pasted));
    // Previews dropped for lack of media are not counted: three elements with one such preview
    // report two.
    document_.setStatus("Pasted " + plural(std::int64_t(pasted.size()), "element"));
}

void ElementCommands::duplicateElements(const UUID& menuID, const std::vector<UUID>& ids, Placement placement) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const DiscMenu& menu = document_.openProject()->menus[size_t(*index)];
    // Elements and buttons are copied out before the edit, because `menu` points into the project
    // that the edit changes. The clipboard is not involved and keeps its content.
    const std::vector<MenuElement> elements = chosen(menu, ids);
    if (elements.empty()) return;
    // All the menu's buttons are handed over, not just the complete ones as in `copyElements`;
    // which of them get a copy is up to `insertCopies`.
    const std::vector<MenuButton> buttons = menu.buttons;
    // Copies made in place lie exactly on their originals; otherwise they shift by 20 both ways.
    const double offset = placement == Placement::inPlace ? 0 : 20;
    // `insertCopies` gets the originals' ids here, where pasting passes an empty set.
    const std::unordered_set<UUID> above(ids.begin(), ids.end());
    std::vector<UUID> made;
    document_.edit("Duplicate Elements", [&](Project& project) {
        made = insertCopies(project, elements, buttons, size_t(*index), {offset, offset}, above);
    });
    document_.setSelection(Selection::of(menuID, made));
    document_.setStatus("Duplicated " + plural(std::int64_t(elements.size()), "element"));
}

} // namespace tamber
