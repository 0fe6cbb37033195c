/*
 * Finds menus, elements, buttons, media items and subtitle tracks in a project by id, giving null
 * for what is missing. Most lookups for writing first search a const view for the position and
 * index the mutable list only on a hit, so a miss asks for no write access. Nested lookups find
 * the owner first and stop there when it is gone. onMenu and onElement build on them and run a
 * change only once every id is found.
 */
#include "editor/Fields.h"

#include <type_traits>
#include <utility>

namespace tamber {

namespace {

template <class List, class Id>
auto* findIn(List& list, const Id& id) {
    for (auto& item : list)
        if (item.id == id) return &item;
    // The cast gives both returns one deduced type, which a bare nullptr would not; for a const
    // list it is a pointer to const.
    return static_cast<std::remove_reference_t<decltype(*list.begin())>*>(nullptr);
}

// The position of the item with the id, searched without taking the list's storage for writing.
template <class List>
std::optional<size_t> indexIn(const List& list, const UUID& id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

} // namespace

namespace Find {

const DiscMenu* menu(const Project& project, const UUID& id) { return findIn(project.menus, id); }

DiscMenu* menu(Project& project, const UUID& id) {
    const auto i = indexIn(std::as_const(project.menus), id);
    return i ? &project.menus[*i] : nullptr;
}

const MenuElement* element(const Project& project, const UUID& menuID, const UUID& elementID) {
    const auto* m = menu(project, menuID);
    return m ? m->element(elementID) : nullptr;
}

MenuElement* element(Project& project, const UUID& menuID, const UUID& elementID) {
    auto* m = menu(project, menuID);
    if (!m) return nullptr;
    const auto i = indexIn(std::as_const(m->elements), elementID);
    return i ? &m->elements[*i] : nullptr;
}

const MenuButton* button(const Project& project, const UUID& menuID, const UUID& buttonID) {
    const auto* m = menu(project, menuID);
    return m ? findIn(m->buttons, buttonID) : nullptr;
}

MenuButton* button(Project& project, const UUID& menuID, const UUID& buttonID) {
    auto* m = menu(project, menuID);
    if (!m) return nullptr;
    const auto i = indexIn(std::as_const(m->buttons), buttonID);
    return i ? &m->buttons[*i] : nullptr;
}

MediaItem* media(Project& project, const UUID& id) {
    const auto i = indexIn(std::as_const(project.media), id);
    return i ? &project.media[*i] : nullptr;
}

SubtitleTrack* subtitles(Project& project, const UUID& mediaID, const UUID& track) {
    // The item is taken for writing before its tracks are searched, even when the track then turns
    // out missing.
    MediaItem* item = media(project, mediaID);
    return item ? findIn(item->subtitles, track) : nullptr;
}

} // namespace Find

bool onMenu(Project& project, const UUID& menuID, const std::function<void(Project&, DiscMenu&)>& body) {
    auto* m = Find::menu(project, menuID);
    if (!m) return false;
    body(project, *m);
    return true;
}

bool onElement(Project& project, const UUID& menuID, const UUID& elementID,
               const std::function<void(Project&, DiscMenu&, MenuElement&)>& body) {
    auto* m = Find::menu(project, menuID);
    if (!m) return false;
    // Looks the menu up a second time by the same id, so the element belongs to the menu m points
    // to.
    auto* e = Find::element(project, menuID, elementID);
    if (!e) return false;
    body(project, *m, *e);
    return true;
}

} // namespace tamber
