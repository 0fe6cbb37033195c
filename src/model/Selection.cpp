/*
 * Answers which object a selection names, turns a selection into text and drops what a project no
 * longer holds. A selection carries identifiers only, so after objects are deleted it can point at
 * nothing until repaired looks them up again in the current project.
 */
#include "model/Selection.h"

#include <algorithm>

namespace tamber {

std::optional<UUID> Selection::menuID() const {
    if (kind == Kind::menu || kind == Kind::elements) return id;
    return std::nullopt;
}

std::optional<UUID> Selection::mediaID() const {
    if (kind == Kind::media) return id;
    return std::nullopt;
}

std::optional<UUID> Selection::playlistID() const {
    if (kind == Kind::playlist) return id;
    return std::nullopt;
}

std::string Selection::text() const {
    switch (kind) {
    case Kind::none: return "none";
    case Kind::media: return "media " + id.text();
    case Kind::menu: return "menu " + id.text();
    case Kind::photoshop: return "photoshop " + id.text();
    case Kind::playlist: return "playlist " + id.text();
    case Kind::elements: break;
    }
    // The elements follow in selection order, so the same elements picked in another order give
    // another text, just as they compare unequal.
    std::string out = "elements " + id.text();
    for (const auto& e : elements) out += " " + e.text();
    return out;
}

Selection repaired(const Selection& selection, const Project& project) {
    switch (selection.kind) {
    case Selection::Kind::none: return selection;
    case Selection::Kind::media: return project.mediaItem(selection.id) ? selection : Selection::none();
    case Selection::Kind::menu: return project.menu(selection.id) ? selection : Selection::none();
    case Selection::Kind::photoshop: return project.psd(selection.id) ? selection : Selection::none();
    case Selection::Kind::playlist: return project.playlist(selection.id) ? selection : Selection::none();
    case Selection::Kind::elements: break;
    }
    const DiscMenu* menu = project.menu(selection.id);
    if (!menu) return Selection::none();
    std::vector<UUID> kept;
    // Elements are looked up in their own menu only, and the survivors keep their order. If two of
    // three are gone, the third stays selected; if none is left, the menu is selected instead.
    std::copy_if(selection.elements.begin(), selection.elements.end(), std::back_inserter(kept),
                 [&](const UUID& e) { return menu->element(e) != nullptr; });
    if (kept.empty()) return Selection::menu(selection.id);
    return Selection::of(selection.id, std::move(kept));
}

} // namespace tamber
