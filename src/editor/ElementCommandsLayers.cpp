// A menu's elements as layers: deleting them (locked ones stay), moving one up or down the stack
// past unlocked neighbours, lining up, spacing and sizing several, and hand-set arrow-key routes.
#include "editor/ElementCommands.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace tamber {

namespace {

std::string_view directionWord(Direction direction) {
    switch (direction) {
    case Direction::up: return "up";
    case Direction::down: return "down";
    case Direction::left: return "left";
    case Direction::right: return "right";
    }
    // Reached only by a value outside the four directions. `route` falls back to up as well, so
    // the word and the field always agree.
    return "up";
}

// Returns the field itself rather than its value, so the caller can set or clear the route through
// it.
std::optional<UUID>& route(MenuButton& button, Direction direction) {
    switch (direction) {
    case Direction::up: return button.up;
    case Direction::down: return button.down;
    case Direction::left: return button.left;
    case Direction::right: return button.right;
    }
    return button.up;
}

} // namespace

void ElementCommands::deleteElements(const UUID& menuID, const std::vector<UUID>& ids) {
    // A text being typed in place ends before anything goes, so its words are not lost.
    document_.prompter().endTextEditing();
    // The menu is looked up after the typing has ended, since that may itself change the project.
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const DiscMenu& menu = document_.openProject()->menus[size_t(*index)];
    std::unordered_set<UUID> deletable;
    // Counts the given ids and not the set's members. With the same id given twice the set has one
    // entry but the count is 2, so the comparison below does not take the repeat for a locked
    // layer.
    size_t count = 0;
    for (const UUID& id : ids) {
        if (menu.isLocked(id)) continue;
        deletable.insert(id);
        ++count;
    }
    // A mixed choice still goes on: of three layers with one locked, two are deleted and the
    // message tells why one stayed.
    if (count < ids.size()) document_.setStatus("Locked layers are not deleted: unlock them in the Inspector first.");
    // With nothing to delete there is no step and the selection stays.
    if (count == 0) return;
    document_.edit("Delete Elements", [&](Project& project) { removeElements(project.menus.mut()[size_t(*index)], deletable); });
    // The selected elements are gone, so the selection falls back to their menu.
    document_.setSelection(Selection::menu(menuID));
}

namespace {

// One element of the menu changed as one step, found again by ids; a step only when it changes.
void onLayer(AppModel& document, const UUID& menuID, const UUID& element, const std::string& step,
             const std::function<bool(MenuElement&)>& change) {
    const auto index = document.menuIndex(menuID);
    if (!index) return;
    // The change is tried on a copy. If it reports that nothing changed, the project is never
    // opened for editing and no empty undo step appears.
    MenuElement edited;
    bool found = false;
    for (const MenuElement& e : document.openProject()->menus[size_t(*index)].elements)
        if (e.id == element) {
            edited = e;
            found = true;
            break;
        }
    if (!found || !change(edited)) return;
    // The whole edited copy is written back over the element with the same id.
    document.edit(step, [&](Project& project) {
        for (MenuElement& e : project.menus.mut()[size_t(*index)].elements.mut())
            if (e.id == element) e = edited;
    });
}

} // namespace

void ElementCommands::showLayer(const UUID& menuID, const UUID& element, bool shown) {
    onLayer(document_, menuID, element, shown ? "Show Layer" : "Hide Layer", [shown](MenuElement& e) {
        // Returning false for a value already set is what keeps `onLayer` from making a step.
        if (e.hidden == !shown) return false;
        e.hidden = !shown;
        return true;
    });
}

void ElementCommands::lockLayer(const UUID& menuID, const UUID& element, bool locked) {
    onLayer(document_, menuID, element, locked ? "Lock Layer" : "Unlock Layer", [locked](MenuElement& e) {
        if (e.locked == locked) return false;
        e.locked = locked;
        return true;
    });
}

void ElementCommands::moveLayer(const UUID& menuID, const UUID& element, long long places) {
    const auto index = document_.menuIndex(menuID);
    if (!index || places == 0) return;
    // All moves are worked out on a copy first, so a move over several places is one step and a
    // move that cannot happen is none.
    DiscMenu working = document_.openProject()->menus[size_t(*index)];
    const long long direction = places > 0 ? 1 : -1;
    // The smallest negative number has no positive counterpart, so one is added before the sign is
    // turned and again after: -3 becomes -2, then 2, then 3.
    const unsigned long long magnitude = places > 0 ? static_cast<unsigned long long>(places)
                                                    : static_cast<unsigned long long>(-(places + 1)) + 1;
    // No layer can move further than the list is long, so a huge number just means all the way.
    const size_t steps = size_t(std::min<unsigned long long>(magnitude, working.elements.size()));
    size_t made = 0;
    for (; made < steps; ++made) {
        // The element is found again in every round, because the last swap gave it a new index.
        const auto& list = working.elements.vec();
        const auto at = std::find_if(list.begin(), list.end(), [&](const MenuElement& e) { return e.id == element; });
        if (at == list.end()) break;
        const size_t i = size_t(at - list.begin());
        // Gives the index to trade places with, or nothing when the layer can go no further; the
        // moves made so far then stand.
        const auto j = layerStep(working, element, direction);
        if (!j) break;
        auto& mutableList = working.elements.mut();
        // A swap, not a removal and insertion, so whatever lies between the two keeps its index.
        // In A, L, B, trading A and B leaves L in the middle.
        std::swap(mutableList[i], mutableList[*j]);
    }
    // A locked layer gets an explanation; one that is already at the end of the stack gets none.
    if (made == 0) {
        if (working.isLocked(element)) document_.setStatus("This layer is locked: unlock it to change its place.");
        return;
    }
    document_.edit("Move Layer", [&](Project& project) { project.menus.mut()[size_t(*index)].elements = working.elements; });
}

void ElementCommands::arrange(const UUID& menuID, const std::vector<UUID>& ids, Arrange how) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const DiscMenu& menu = document_.openProject()->menus[size_t(*index)];
    std::vector<UUID> found;
    std::vector<Rect> frames;
    // Locked and unknown elements drop out before anything is computed, so they neither move nor
    // influence where the others go. Both lists grow together, and their shared index pairs id and
    // frame.
    for (const UUID& id : ids) {
        if (menu.isLocked(id)) continue;
        const MenuElement* element = menu.element(id);
        if (!element) continue;
        found.push_back(id);
        frames.push_back(element->frame);
    }
    const std::vector<Rect> result = arranged(frames, how, document_.openProject()->designSize().width);
    // An empty result means there is nothing to arrange, so no step is made.
    if (result.empty()) return;
    // Each result belongs to the id at the same index. The map lets the edit go through the
    // elements once, in stacking order, whatever order the ids had.
    std::unordered_map<UUID, Rect> framed;
    for (size_t i = 0; i < found.size(); ++i) framed[found[i]] = result[i];
    document_.edit("Arrange", [&](Project& project) {
        for (MenuElement& element : project.menus.mut()[size_t(*index)].elements.mut()) {
            const auto at = framed.find(element.id);
            if (at != framed.end()) element.frame = at->second;
        }
    });
}

void ElementCommands::setRoute(const UUID& menuID, const UUID& buttonID, Direction direction, std::optional<UUID> target) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const DiscMenu& menu = document_.openProject()->menus[size_t(*index)];
    const auto& buttons = menu.buttons.vec();
    const auto from = std::find_if(buttons.begin(), buttons.end(), [&](const MenuButton& b) { return b.id == buttonID; });
    if (from == buttons.end()) return;
    // The place is kept as an index because the edit can make iterators and references into the
    // old list invalid.
    const size_t at = size_t(from - buttons.begin());
    // A missing target clears the hand-set route.
    document_.edit("Set Route", [&](Project& project) { route(project.menus.mut()[size_t(*index)].buttons.mut()[at], direction) = target; });
    if (!target) return;
    // Fetched again because the edit has changed the project. The edit neither adds nor removes
    // buttons, so `at` still names the same one.
    const DiscMenu& now = document_.openProject()->menus[size_t(*index)];
    const auto to = std::find_if(now.buttons.begin(), now.buttons.end(), [&](const MenuButton& b) { return b.id == *target; });
    if (to == now.buttons.end()) return;
    document_.setStatus(now.buttons[at].name + ": " + std::string(directionWord(direction)) + " goes to " + to->name);
}

} // namespace tamber
