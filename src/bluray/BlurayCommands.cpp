// What one play target becomes on a Blu-ray disc. A choice of sound or subtitles made in a
// menu is only recorded: the title applies it when it starts, because a menu has no title
// streams to switch.
#include "bluray/BlurayNavigation.h"

#include "bluray/HDMV.h"

#include <algorithm>

namespace tamber::BlurayAuthor {

namespace {

template <typename List> std::optional<int> indexOf(const List& list, const UUID& id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return int(i);
    return std::nullopt;
}

// The fallback for a target whose id matches nothing in the project: the first menu, else title 1,
// else a break, so the result always holds a command.
std::vector<Bytes> firstMenuOrTitle(const Project& project) {
    if (!project.menus.empty()) return {HDMV::jumpObject(Objects{}.menu(0))};
    if (!project.media.empty()) return {HDMV::jumpTitle(1)};
    return {HDMV::breakCommand};
}

// Item counts from 0 but title numbers from 1. Below 1 the title simply starts; otherwise the mark
// goes into its register before the jump, since the title's object can only read what is already
// there. The mark is held to the last chapter: with 5 chapters, n = 9 gives mark 4.
std::vector<Bytes> chapter(const Project& project, const Objects& objects, int item, int n) {
    if (n < 1) return {HDMV::jumpTitle(item + 1)};
    const int count = int(project.media[size_t(item)].chapterTimes().size());
    return {HDMV::move(gpr::chapterMark, std::min(count - 1, n)), HDMV::jumpObject(objects.titleFromChapter(item))};
}

} // namespace

// The counts go in by position: menus, media, playlists.
Objects Objects::of(const Project& project) {
    return {int(project.menus.size()), int(project.media.size()), int(project.playlists.size())};
}

// A set from is the 0-based index of the title the command follows; without it the command belongs
// to a menu. That decides whether sound, subtitle and resume targets act or just return to the
// last menu.
std::vector<Bytes> commands(const PlayTarget& target, const Project& project, const Objects& objects,
                            std::optional<int> from) {
    using Kind = PlayTarget::Kind;
    const Bytes backToMenu = HDMV::jumpObject(objects.lastMenu());
    switch (target.kind) {
    case Kind::menu:
        if (auto i = indexOf(project.menus, target.id)) return {HDMV::jumpObject(objects.menu(*i))};
        return firstMenuOrTitle(project);
    case Kind::media:
        if (auto i = indexOf(project.media, target.id)) return {HDMV::jumpTitle(*i + 1)};
        return firstMenuOrTitle(project);
    case Kind::chapter:
        if (auto i = indexOf(project.media, target.id)) return chapter(project, objects, *i, target.number);
        return firstMenuOrTitle(project);
    case Kind::playlist:
        // The play mode is cleared before the jump, so the playlist's object does not start with
        // one left by earlier playback.
        if (auto k = indexOf(project.playlists, target.id))
            return {HDMV::move(gpr::playMode, 0), HDMV::jumpObject(objects.playlist(*k))};
        return firstMenuOrTitle(project);
    case Kind::sound:
        if (from) return {backToMenu};
        return {HDMV::move(gpr::sound, target.number + 1)};
    case Kind::subtitles:
        if (from) return {backToMenu};
        // Choices are stored one higher than their number, so the first is 1; a negative number
        // means subtitles off.
        return {HDMV::move(gpr::subtitles, target.number < 0 ? subtitlesOff : target.number + 1)};
    case Kind::firstMenu: return firstMenuOrTitle(project);
    case Kind::playAll:
        if (project.media.empty()) return firstMenuOrTitle(project);
        return {HDMV::jumpObject(objects.playAll())};
    case Kind::nextMedia:
        // With 3 titles, from = 1 jumps to title 3, and from = 2, the last, returns to the menu.
        if (from) return *from + 1 < objects.titles ? std::vector<Bytes>{HDMV::jumpTitle(*from + 2)}
                                                    : std::vector<Bytes>{backToMenu};
        return objects.titles > 0 ? std::vector<Bytes>{HDMV::jumpTitle(1)} : std::vector<Bytes>{backToMenu};
    case Kind::lastMenu: return {backToMenu};
    case Kind::stop: return {HDMV::breakCommand};
    case Kind::resume:
        // Each test guards only the command after it, so it is repeated for the copy and for the
        // resume. The mode has to be restored first, because resuming leaves this command list.
        if (from) return {backToMenu};
        // Back to the title a menu call suspended, with its play mode; with none, clear the mode.
        return {HDMV::ifEqual(gpr::titlePlaying, 1), HDMV::copy(gpr::playMode, gpr::savedMode),
                HDMV::ifEqual(gpr::titlePlaying, 1), HDMV::resumeCommand, HDMV::move(gpr::playMode, 0)};
    }
    return firstMenuOrTitle(project);
}

} // namespace tamber::BlurayAuthor
