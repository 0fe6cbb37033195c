// Playlists: making one (at most 20), filling it (at most 30 items), deleting it with the
// buttons that played it, and the name a new one takes.
#include "editor/MediaCommands.h"

#include <algorithm>

namespace tamber {

std::string MediaCommands::freePlaylistName(const Project& project) {
    for (size_t n = project.playlists.size() + 1;; ++n) {
        std::string candidate = "Playlist " + std::to_string(n);
        const bool taken = std::any_of(project.playlists.begin(), project.playlists.end(),
                                       [&](const Playlist& p) { return p.name == candidate; });
        if (!taken) return candidate;
    }
}

void MediaCommands::addPlaylist() {
    if (!document_.openProject()) return;
    if (document_.openProject()->playlists.size() >= playlistLimit) {
        document_.setStatus("A Project can have " + std::to_string(playlistLimit) + " playlists.");
        document_.prompter().beep();
        return;
    }
    Playlist playlist;
    playlist.name = freePlaylistName(*document_.openProject());
    playlist.endAction = PlayTarget::lastMenu();
    const UUID id = playlist.id;
    document_.edit("Add Playlist", [&](Project& p) { p.playlists.push_back(playlist); });
    document_.setSelection(Selection::playlist(id));
}

void MediaCommands::addToPlaylist(const UUID& playlist, const std::vector<UUID>& media) {
    if (!document_.openProject()) return;
    const Playlist* found = document_.openProject()->playlist(playlist);
    if (!found) return;
    std::vector<UUID> kept;
    for (const UUID& id : media)
        if (document_.openProject()->mediaItem(id)) kept.push_back(id);
    const size_t held = found->items.size();
    const std::string limit = std::to_string(playlistItemLimit);
    if (held >= playlistItemLimit) {
        document_.setStatus("A playlist holds at most " + limit + " items.");
        document_.prompter().beep();
        return;
    }
    const size_t room = playlistItemLimit - held;
    const size_t taken = std::min(room, kept.size());
    document_.edit("Add to Playlist", [&](Project& p) {
        for (Playlist& list : p.playlists.mut())
            if (list.id == playlist) {
                list.items.insert(list.items.end(), kept.begin(), kept.begin() + long(taken));
                break;
            }
    });
    if (kept.size() > room)
        document_.setStatus("Only " + std::to_string(room) + " more fitted: a playlist holds at most " + limit + " items.");
}

void MediaCommands::deletePlaylist(const UUID& playlist) {
    document_.prompter().endTextEditing();
    if (!document_.openProject()) return;
    const PlayTarget target = PlayTarget::playlist(playlist);
    int n = 0;
    for (const DiscMenu& menu : document_.openProject()->menus)
        n += int(std::count_if(menu.buttons.begin(), menu.buttons.end(),
                               [&](const MenuButton& button) { return button.target == target; }));
    document_.edit("Delete Playlist", [&](Project& p) {
        p.playlists.eraseIf([&](const Playlist& list) { return list.id == playlist; });
        for (DiscMenu& menu : p.menus.mut())
            menu.buttons.eraseIf([&](const MenuButton& button) { return button.target == target; });
        p.tidyLinks();
    });
    if (document_.selection().kind == Selection::Kind::playlist && document_.selection().id == playlist) document_.setSelection(Selection::none());
    if (n == 0) return;
    const bool one = n == 1;
    const std::string them = one ? "it" : "them";
    document_.setStatus(std::to_string(n) + (one ? " button" : " buttons") + " that played it " + (one ? "is" : "are") +
              " now plain words: give " + them + " another Action, or delete " + them + ".");
}

} // namespace tamber
