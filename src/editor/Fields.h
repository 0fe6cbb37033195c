#pragma once
// Where a value the inspectors show lives in the open project, and the undo step that setting it
// makes. A place finds its menu, element, button, item or track again by id every time it is read
// or written, so a write for something that has gone changes nothing. A field is a place with its
// step name: without a key each write is a step of its own (check boxes, choices, numbers
// committed with Return); with one it is a keyed change (typing, sliders, colour wells), whose run
// from the same control less than 2 s apart is one step. The fields themselves are declared, each
// once with its step, in editor/MenuFields.h and editor/MediaFields.h; editor/FieldCommands.h
// reads and writes them.
#include "model/Project.h"

#include <functional>
#include <optional>
#include <string>

namespace tamber {

// ---- finding things again by id; none when they have gone
namespace Find {
const DiscMenu* menu(const Project& project, const UUID& id);
DiscMenu* menu(Project& project, const UUID& id);
const MenuElement* element(const Project& project, const UUID& menuID, const UUID& elementID);
MenuElement* element(Project& project, const UUID& menuID, const UUID& elementID);
const MenuButton* button(const Project& project, const UUID& menuID, const UUID& buttonID);
MenuButton* button(Project& project, const UUID& menuID, const UUID& buttonID);
MediaItem* media(Project& project, const UUID& id);
SubtitleTrack* subtitles(Project& project, const UUID& media, const UUID& track);
} // namespace Find

// Where a value lives: `read` gives none and `write` returns false (changing nothing) when the
// thing it belongs to is gone.
template <class T>
struct Place {
    std::function<std::optional<T>(const Project&)> read;
    std::function<bool(Project&, const T&)> write;
};

// A place with the undo step that writing it makes; an empty key makes each write one step.
template <class T>
struct EditField {
    std::string step;
    std::string key;
    Place<T> place;
};

// A change of one menu or one element, applied to the one found by ids; false when it is gone.
bool onMenu(Project& project, const UUID& menuID, const std::function<void(Project&, DiscMenu&)>& body);
bool onElement(Project& project, const UUID& menuID, const UUID& elementID,
               const std::function<void(Project&, DiscMenu&, MenuElement&)>& body);

namespace FieldDetail {
// A place on the thing `find` finds, reading and writing its member.
template <class T, class Owner, class FindConst, class FindMutable>
Place<T> member(FindConst findConst, FindMutable findMutable, T Owner::*field) {
    return {[findConst, field](const Project& p) -> std::optional<T> {
                const Owner* owner = findConst(p);
                if (!owner) return std::nullopt;
                return owner->*field;
            },
            [findMutable, field](Project& p, const T& v) {
                Owner* owner = findMutable(p);
                if (!owner) return false;
                owner->*field = v;
                return true;
            }};
}
} // namespace FieldDetail

// A field of a menu, found by the menu's id.
template <class T>
Place<T> menuField(UUID menuID, T DiscMenu::*field) {
    return FieldDetail::member(
        [menuID](const Project& p) { return Find::menu(p, menuID); },
        [menuID](Project& p) { return Find::menu(p, menuID); }, field);
}

// A field of an element, found by the menu's and the element's ids.
template <class T>
Place<T> elementField(UUID menuID, UUID elementID, T MenuElement::*field) {
    return FieldDetail::member(
        [menuID, elementID](const Project& p) { return Find::element(p, menuID, elementID); },
        [menuID, elementID](Project& p) { return Find::element(p, menuID, elementID); }, field);
}

// A field of a button, found by the menu's and the button's ids.
template <class T>
Place<T> buttonField(UUID menuID, UUID buttonID, T MenuButton::*field) {
    return FieldDetail::member(
        [menuID, buttonID](const Project& p) { return Find::button(p, menuID, buttonID); },
        [menuID, buttonID](Project& p) { return Find::button(p, menuID, buttonID); }, field);
}

// A field of a media item, found by its id.
template <class T>
Place<T> mediaField(UUID mediaID, T MediaItem::*field) {
    return FieldDetail::member([mediaID](const Project& p) { return p.mediaItem(mediaID); },
                               [mediaID](Project& p) { return Find::media(p, mediaID); }, field);
}

// A place inside a menu or an element that is more than one member (a background's colour, a
// shape's corners): `read` gives none where the value does not apply, and `write` changes the
// menu or element found by ids.
template <class T>
Place<T> inMenu(UUID menuID, std::function<std::optional<T>(const DiscMenu&)> read,
                std::function<void(Project&, DiscMenu&, const T&)> write) {
    return {[menuID, read](const Project& p) -> std::optional<T> {
                const DiscMenu* m = Find::menu(p, menuID);
                return m ? read(*m) : std::nullopt;
            },
            [menuID, write](Project& p, const T& v) {
                return onMenu(p, menuID, [&](Project& project, DiscMenu& m) { write(project, m, v); });
            }};
}

template <class T>
Place<T> inElement(UUID menuID, UUID elementID, std::function<std::optional<T>(const MenuElement&)> read,
                   std::function<void(MenuElement&, const T&)> write) {
    return {[menuID, elementID, read](const Project& p) -> std::optional<T> {
                const MenuElement* e = Find::element(p, menuID, elementID);
                return e ? read(*e) : std::nullopt;
            },
            [menuID, elementID, write](Project& p, const T& v) {
                MenuElement* e = Find::element(p, menuID, elementID);
                if (!e) return false;
                write(*e, v);
                return true;
            }};
}

} // namespace tamber
