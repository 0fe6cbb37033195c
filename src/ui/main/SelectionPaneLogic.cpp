/*
 * Pure functions that check a selection against the project and return plain values, keeping
 * nothing between calls. `subject` goes from an id to a position by linear search, while `first`
 * goes the other way, taking position 0 and building a selection from the id found there. A
 * position holds only for the project as it was passed in: after its lists change, the subject has
 * to be asked for again.
 */
#include "ui/main/SelectionPaneLogic.h"

namespace tamber::ui::InspectorLogic {

namespace {

template <class List>
std::optional<int> positionOf(const List& list, const UUID& id) {
    // The first match wins, and an empty list gives none. None is an empty optional rather than
    // -1, because -1 is a valid index in a `Subject`.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return int(i);
    return std::nullopt;
}

} // namespace

QString heading(const Selection& selection) {
    const QString start = QStringLiteral("Inspector — ");
    using K = Selection::Kind;
    switch (selection.kind) {
    case K::media: return start + "Media";
    case K::menu: return start + "Menu";
    case K::elements:
        // Only a count of exactly one takes the singular; no ids at all would read "0 Elements".
        if (selection.elements.size() == 1) return start + "Element";
        return start + QString::number(selection.elements.size()) + " Elements";
    case K::photoshop: return start + "Photoshop File";
    case K::playlist: return start + "Playlist";
    case K::none: return start + "Project";
    }
    return start + "Project";
}

std::optional<Subject> subject(const Selection& selection, const std::optional<Project>& project) {
    if (!project) return std::nullopt;
    using K = Selection::Kind;
    std::optional<int> index;
    switch (selection.kind) {
    case K::media: index = positionOf(project->media, selection.id); break;
    case K::menu:
    // For elements the id is looked up among the menus, and the element ids are not checked: the
    // subject stands as long as the menu does.
    case K::elements: index = positionOf(project->menus, selection.id); break;
    case K::playlist: index = positionOf(project->playlists, selection.id); break;
    case K::photoshop:
        if (!project->psd(selection.id)) return std::nullopt;
        index = -1;
        break;
    case K::none: index = -1; break;
    }
    // Tests whether there is an index, not its value, so 0 and -1 both pass.
    if (!index) return std::nullopt;
    return Subject{selection.kind, *index, selection};
}

std::optional<Subject> first(Selection::Kind kind, const std::optional<Project>& project) {
    if (!project) return std::nullopt;
    using K = Selection::Kind;
    switch (kind) {
    case K::media:
        if (project->media.empty()) return std::nullopt;
        return Subject{kind, 0, Selection::media(project->media[0].id)};
    case K::menu:
        if (project->menus.empty()) return std::nullopt;
        return Subject{kind, 0, Selection::menu(project->menus[0].id)};
    case K::playlist:
        if (project->playlists.empty()) return std::nullopt;
        return Subject{kind, 0, Selection::playlist(project->playlists[0].id)};
    default: return std::nullopt;
    }
}

} // namespace tamber::ui::InspectorLogic
