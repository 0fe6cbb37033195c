// Playlists: making one (at most 20), filling it (at most 30 items), naming and emptying it, what
// plays after it, deleting it with the buttons that played it, and the name a new one takes.
#include "editor/MediaCommands.h"

#include <algorithm>

namespace tamber {

// Counting starts one above the number of playlists and goes up past names in use. With Playlist 1
// and Playlist 3 it tries 3, which is taken, and returns Playlist 4; the gap at 2 is not filled.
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
    // Built outside the edit so that its id is at hand for the selection, which is set once the
    // project holds the playlist.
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
    // Ids of items that no longer exist are dropped. Order is kept, and so are repeats, since a
    // playlist may hold an item more than once.
    std::vector<UUID> kept;
    for (const UUID& id : media)
        if (document_.openProject()->mediaItem(id)) kept.push_back(id);
    const size_t held = found->items.size();
    const std::string limit = std::to_string(playlistItemLimit);
    // A full playlist is turned away here, so the unsigned subtraction below cannot wrap around.
    if (held >= playlistItemLimit) {
        document_.setStatus("A playlist holds at most " + limit + " items.");
        document_.prompter().beep();
        return;
    }
    const size_t room = playlistItemLimit - held;
    // Takes as many as fit, from the front. With a limit of 30, 28 held and 5 to add, room is 2,
    // the first two go in and the status tells of the limit.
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
    // Counted before the edit, which erases these buttons; the count is only for the status line.
    int n = 0;
    for (const DiscMenu& menu : document_.openProject()->menus)
        n += int(std::count_if(menu.buttons.begin(), menu.buttons.end(),
                               [&](const MenuButton& button) { return button.target == target; }));
    document_.edit("Delete Playlist", [&](Project& p) {
        p.playlists.eraseIf([&](const Playlist& list) { return list.id == playlist; });
        // The button is erased but not its elements, so its words stay in the menu without an
        // action.
        for (DiscMenu& menu : p.menus.mut())
            menu.buttons.eraseIf([&](const MenuButton& button) { return button.target == target; });
        p.tidyLinks();
    });
    // Another selection is kept; only one that names the deleted playlist would point at nothing.
    if (document_.selection().kind == Selection::Kind::playlist && document_.selection().id == playlist) document_.setSelection(Selection::none());
    if (n == 0) return;
    const bool one = n == 1;
    const std::string them = one ? "it" : "them";
    document_.setStatus(std::to_string(n) + (one ? " button" : " buttons") + " that played it " + (one ? "is" : "are") +
              " now plain words: give " + them + " another Action, or delete " + them + ".");
}

// Takes the name as given, even a blank one; nameBlankPlaylist can then put a free name in its
// place.
void MediaCommands::renamePlaylist(const UUID& playlist, const std::string& name) {
    if (!document_.openProject()) return;
    document_.change("Rename Playlist", playlist, [&](Project& p) {
        for (Playlist& list : p.playlists.mut())
            if (list.id == playlist) list.name = name;
    });
}

void MediaCommands::nameBlankPlaylist(const UUID& playlist) {
    const auto& project = document_.openProject();
    const Playlist* list = project ? project->playlist(playlist) : nullptr;
    // A name counts as blank when it is empty or has only spaces and tabs: in both cases the
    // search finds no other character.
    if (!list || list->name.find_first_not_of(" \t") != std::string::npos) return;
    const std::string free = freePlaylistName(*project);
    document_.edit("Rename Playlist", [&](Project& p) {
        for (Playlist& l : p.playlists.mut())
            if (l.id == playlist) l.name = free;
    });
}

void MediaCommands::setPlaylistEndAction(const UUID& playlist, const PlayTarget& target) {
    if (!document_.openProject()) return;
    document_.edit("Change End Action", [&](Project& p) {
        for (Playlist& list : p.playlists.mut())
            if (list.id == playlist) list.endAction = target;
    });
}

// Only the items go: the playlist keeps its name, its end action and the buttons that play it.
void MediaCommands::clearPlaylist(const UUID& playlist) {
    if (!document_.openProject()) return;
    document_.edit("Clear Playlist", [&](Project& p) {
        for (Playlist& list : p.playlists.mut())
            if (list.id == playlist) list.items.clear();
    });
}

// Works by position, not media id, because the same item can be in the list twice. Position 2
// moved earlier swaps entries 1 and 2.
void MediaCommands::movePlaylistItem(const UUID& playlist, int position, Turn turn) {
    if (!document_.openProject()) return;
    const bool earlier = turn == Turn::earlier;
    const int other = earlier ? position - 1 : position + 1;
    document_.edit(earlier ? "Play Earlier" : "Play Later", [&](Project& p) {
        for (Playlist& list : p.playlists.mut()) {
            if (list.id != playlist) continue;
            const int n = int(list.items.size());
            // Checked inside the edit against the list as it is then. The first entry can't go
            // earlier nor the last later, as other would be -1 or n.
            if (position < 0 || position >= n || other < 0 || other >= n) return;
            std::swap(list.items[size_t(position)], list.items[size_t(other)]);
            return;
        }
    });
}

void MediaCommands::takeOutOfPlaylist(const UUID& playlist, int position) {
    if (!document_.openProject()) return;
    document_.edit("Take Out of Playlist", [&](Project& p) {
        for (Playlist& list : p.playlists.mut()) {
            if (list.id != playlist) continue;
            // A position outside the list is ignored, since erasing at or past the end is
            // undefined.
            if (position < 0 || position >= int(list.items.size())) return;
            list.items.erase(list.items.begin() + position);
            return;
        }
    });
}

} // namespace tamber
