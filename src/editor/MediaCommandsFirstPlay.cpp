// First Play: only one thing plays when the disc goes in, so moving it away from a named menu,
// playlist or title is asked first; a title made to play first goes on to the first menu.
#include "editor/MediaCommands.h"

namespace tamber {
namespace {

// The name of what a menu, playlist or title target names; none for other targets or a thing
// that no longer exists.
std::optional<std::string> targetName(const PlayTarget& target, const Project& project) {
    switch (target.kind) {
    case PlayTarget::Kind::menu:
        if (const DiscMenu* menu = project.menu(target.id)) return menu->name;
        return std::nullopt;
    case PlayTarget::Kind::playlist:
        if (const Playlist* playlist = project.playlist(target.id)) return playlist->name;
        return std::nullopt;
    case PlayTarget::Kind::media:
        if (const MediaItem* item = project.mediaItem(target.id)) return item->name;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Falls back to general words when the target has no name to show, so the question in
// confirmFirstPlay still reads as a sentence.
std::string requestedName(const PlayTarget& target, const Project& project) {
    if (auto name = targetName(target, project)) return *name;
    switch (target.kind) {
    case PlayTarget::Kind::menu: return "this menu";
    case PlayTarget::Kind::playlist: return "this playlist";
    case PlayTarget::Kind::media: return "this item";
    default: return "this";
    }
}

} // namespace

// Returns the reason a playlist can't play first, or nothing when it can. The first check that
// fails gives the message; without an open project the answer is the same as for a deleted
// playlist.
std::optional<std::string> MediaCommands::firstPlayProblem(const UUID& playlist) const {
    const Playlist* found = document_.openProject() ? document_.openProject()->playlist(playlist) : nullptr;
    if (!found) return "The playlist was deleted.";
    if (document_.openProject()->items(*found).empty()) return found->name + " is empty: add items to it on the Timeline first.";
    if (document_.openProject()->format == DiscFormat::dvd && document_.openProject()->menus.empty())
        return "A DVD plays playlists from its menus: add a menu first.";
    return std::nullopt;
}

// Changes nothing itself: true means the caller may go ahead. No question is asked without a
// project, when the target is already set, or when the current one has no name to show, such as a
// deleted title.
bool MediaCommands::confirmFirstPlay(const PlayTarget& target) {
    if (!document_.openProject()) return true;
    if (document_.openProject()->firstPlay == target) return true;
    const auto current = targetName(document_.openProject()->firstPlay, *document_.openProject());
    if (!current) return true;
    const std::string requested = requestedName(target, *document_.openProject());
    const int answer = document_.prompter().alert("First Play is already assigned to: " + *current,
                                       "Only one thing can play first when the disc goes in. Do you want to change "
                                       "First Play to " + requested + "?",
                                       {"Change to " + requested, "Keep " + *current});
    // Answer 0 is the first button, the one that changes First Play; any other answer keeps it.
    return answer == 0;
}

void MediaCommands::setFirstPlay(const UUID& media) {
    const auto index = document_.mediaIndex(media);
    if (!index || !document_.openProject()) return;
    document_.edit("Set First Play", [&](Project& p) {
        p.firstPlay = PlayTarget::media(media);
        MediaItem& item = p.media[size_t(*index)];
        // A title that starts the disc runs before any menu has been shown, so returning to the
        // last menu becomes going to the first. Other end actions are kept, and so is this one
        // while there are no menus.
        if (item.endAction.is(PlayTarget::Kind::lastMenu) && !p.menus.empty()) item.endAction = PlayTarget::firstMenu();
    });
    // Read again after the edit, so the sentence names the end action as it now stands; the index
    // still fits because the edit doesn't reorder the list.
    const MediaItem& item = document_.openProject()->media[size_t(*index)];
    document_.setStatus(item.name + " plays first when the disc goes in, then " + item.endAction.title(*document_.openProject()) + ".");
}

// Playlists are checked and may be refused with a beep; titles go to the other overload, which
// also adjusts their end action. It does not call confirmFirstPlay, so a caller that wants the
// question asks it first.
void MediaCommands::setFirstPlay(const PlayTarget& target) {
    if (target.is(PlayTarget::Kind::playlist)) {
        if (auto problem = firstPlayProblem(target.id)) {
            document_.setStatus(*problem);
            document_.prompter().beep();
            return;
        }
    }
    if (target.is(PlayTarget::Kind::media)) {
        setFirstPlay(target.id);
        return;
    }
    document_.edit("Set First Play", [&](Project& p) { p.firstPlay = target; });
}

void MediaCommands::clearFirstPlay() {
    document_.edit("Change First Play", [](Project& p) { p.firstPlay = PlayTarget::firstMenu(); });
}

} // namespace tamber
