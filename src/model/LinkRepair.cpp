// Putting a project back into a consistent state after records were removed: links are
// identifiers, so a removed record can leave links that name nothing.
#include "model/Project.h"

#include <algorithm>

namespace tamber {

namespace {

// Edits the records for which needs() holds; a list where none does keeps its shared storage.
template <class T, class Needs, class Edit>
void editWhere(CowList<T>& list, Needs needs, Edit edit) {
    if (std::none_of(list.begin(), list.end(), needs)) return;
    for (T& record : list.mut())
        if (needs(record)) edit(record);
}

template <class T>
std::unordered_set<UUID> idsOf(const CowList<T>& list) {
    std::unordered_set<UUID> ids;
    for (const T& record : list) ids.insert(record.id);
    return ids;
}

} // namespace

void Project::tidyLinks() {
    // 1. Every menu's buttons.
    editWhere(
        menus,
        [](const DiscMenu& m) {
            DiscMenu tidied = m;
            tidied.tidyButtons();
            return !(tidied == m);
        },
        [](DiscMenu& m) { m.tidyButtons(); });

    // 2. Playlist entries that name no title.
    auto mediaIDs = idsOf(media);
    auto missing = [&](const UUID& id) { return !mediaIDs.contains(id); };
    editWhere(
        playlists, [&](const Playlist& p) { return std::any_of(p.items.begin(), p.items.end(), missing); },
        [&](Playlist& p) { std::erase_if(p.items, missing); });

    // 3. Targets that name a menu, title or playlist that is gone.
    auto menuIDs = idsOf(menus);
    auto playlistIDs = idsOf(playlists);
    forget([&](const PlayTarget& t) {
        switch (t.kind) {
        case PlayTarget::Kind::menu: return !menuIDs.contains(t.id);
        case PlayTarget::Kind::media:
        case PlayTarget::Kind::chapter: return !mediaIDs.contains(t.id);
        case PlayTarget::Kind::playlist: return !playlistIDs.contains(t.id);
        default: return false;
        }
    });
}

void Project::forget(const std::function<bool(const PlayTarget&)>& gone) {
    if (gone(firstPlay)) firstPlay = PlayTarget::firstMenu();
    editWhere(
        media, [&](const MediaItem& m) { return gone(m.endAction); },
        [](MediaItem& m) { m.endAction = PlayTarget::lastMenu(); });
    editWhere(
        menus, [&](const DiscMenu& m) { return gone(m.timeoutTarget); },
        [](DiscMenu& m) { m.timeoutTarget = PlayTarget::playAll(); });
    editWhere(
        playlists, [&](const Playlist& p) { return gone(p.endAction); },
        [](Playlist& p) { p.endAction = PlayTarget::lastMenu(); });
}

} // namespace tamber
