// Playlists: making one (at most 20), filling it (at most 30 items), deleting it with the
// buttons that played it, and the name a new one takes.
#include "editor/AppModel.h"

#include <algorithm>

namespace tamber {

// Counting starts one past the number of playlists and goes up until a name is free; gaps lower
// down are not filled. With "Playlist 1" and "Playlist 3" it tries 3, finds it taken and returns
// "Playlist 4". The loop ends because the list of names is finite.
std::string AppModel::freePlaylistName(const Project& project) {
    for (size_t n = project.playlists.size() + 1;; ++n) {
        std::string candidate = "Playlist " + std::to_string(n);
        const bool taken = std::any_of(project.playlists.begin(), project.playlists.end(),
                                       [&](const Playlist& p) { return p.name == candidate; });
        if (!taken) return candidate;
    }
}

void AppModel::addPlaylist() {
    if (!project_) return;
    // A full project is refused before anything is made, so no undo step appears.
    if (project_->playlists.size() >= playlistLimit) {
        setStatus("A Project can have " + std::to_string(playlistLimit) + " playlists.");
        prompter_.beep();
        return;
    }
    Playlist playlist;
    playlist.name = freePlaylistName(*project_);
    playlist.endAction = PlayTarget::lastMenu();
    // The id is kept so that the new playlist can be selected once the edit has put it in the
    // project.
    const UUID id = playlist.id;
    edit([&](Project& p) { p.playlists.push_back(playlist); });
    setSelection(Selection::playlist(id));
}

void AppModel::addToPlaylist(const UUID& playlist, const std::vector<UUID>& media) {
    if (!project_) return;
    const Playlist* found = project_->playlist(playlist);
    if (!found) return;
    // Ids the project does not know are dropped here, so they neither take up room nor count in
    // the message below. Order and repeats are kept.
    std::vector<UUID> kept;
    for (const UUID& id : media)
        if (project_->mediaItem(id)) kept.push_back(id);
    const size_t held = found->items.size();
    const std::string limit = std::to_string(playlistItemLimit);
    // This test also protects the subtraction below: sizes are unsigned, so a playlist over the
    // limit would otherwise seem to have enormous room.
    if (held >= playlistItemLimit) {
        setStatus("A playlist holds at most " + limit + " items.");
        prompter_.beep();
        return;
    }
    const size_t room = playlistItemLimit - held;
    // With a limit of 30, 28 items held and 5 offered, room is 2: the first two go in and the
    // status says only 2 more fitted. If nothing is left to add, the edit changes nothing and
    // records no step.
    const size_t taken = std::min(room, kept.size());
    edit([&](Project& p) {
        // The playlist is found again by id, because found points into the present project and the
        // edit works on a copy.
        for (Playlist& list : p.playlists.mut())
            if (list.id == playlist) {
                list.items.insert(list.items.end(), kept.begin(), kept.begin() + long(taken));
                break;
            }
    });
    if (kept.size() > room)
        setStatus("Only " + std::to_string(room) + " more fitted: a playlist holds at most " + limit + " items.");
}

void AppModel::deletePlaylist(const UUID& playlist) {
    prompter_.endTextEditing();
    if (!project_) return;
    const PlayTarget target = PlayTarget::playlist(playlist);
    int n = 0;
    for (const DiscMenu& menu : project_->menus)
        n += int(std::count_if(menu.buttons.begin(), menu.buttons.end(),
                               [&](const MenuButton& button) { return button.target == target; }));
    edit([&](Project& p) {
        p.playlists.eraseIf([&](const Playlist& list) { return list.id == playlist; });
        for (DiscMenu& menu : p.menus.mut())
            menu.buttons.eraseIf([&](const MenuButton& button) { return button.target == target; });
        p.tidyLinks();
    });
    // Cleared only when the deleted playlist was the selected one; any other selection stays.
    if (selection_.kind == Selection::Kind::playlist && selection_.id == playlist) setSelection(Selection::none());
    if (n == 0) return;
    const bool one = n == 1;
    const std::string them = one ? "it" : "them";
    setStatus(std::to_string(n) + (one ? " button" : " buttons") + " that played it " + (one ? "is" : "are") +
              " now plain words: give " + them + " another Action, or delete " + them + ".");
}

} // namespace tamber
