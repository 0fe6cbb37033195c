// Every movie object of the disc: First Play, one per menu, each title (from the chapter mark in
// a register, the start when none is set) and a way into it from a chapter, Play All, the way
// back to the last menu and one per playlist.
#include "bluray/BlurayNavigation.h"

#include "bluray/HDMV.h"

#include <algorithm>

namespace tamber::BlurayAuthor {

namespace {

// A playlist plays at most this many titles.
constexpr size_t playlistLength = 30;

using Commands = std::vector<Bytes>;

void append(Commands& to, const Commands& more) { to.insert(to.end(), more.begin(), more.end()); }

BDMovieObject firstPlay(const Project& project, const Objects& objects) {
    Commands c{HDMV::move(gpr::playMode, 0), HDMV::move(gpr::lastMenu, 0)};
    append(c, commands(project.firstPlay, project, objects));
    return {c, false};
}

BDMovieObject menu(const Project& project, const Objects& objects, int i) {
    const DiscMenu& m = project.menus[size_t(i)];
    Commands c{HDMV::move(gpr::lastMenu, i), HDMV::move(gpr::playMode, 0), HDMV::playPL(menuPlaylist(i))};
    // Without a time-out the menu's playlist plays again for ever.
    if (m.timeout > 0) append(c, commands(m.timeoutTarget, project, objects));
    else c.push_back(HDMV::goTo(2));
    return {c, false};
}

// Applies the viewer's subtitle choice, or the disc's default when none was made: the first
// track shown at start, else the forced track (or stream 1) selected but hidden.
void subtitleChoice(Commands& c, const MediaItem& item) {
    const int e = int(c.size());
    const auto& tracks = item.subtitles;
    const auto shown = std::find_if(tracks.begin(), tracks.end(), [](const SubtitleTrack& t) { return t.shownAtStart; });
    const auto forced = std::find_if(tracks.begin(), tracks.end(), [](const SubtitleTrack& t) { return t.forced; });
    const int f = forced == tracks.end() ? 0 : int(forced - tracks.begin());
    const Bytes hiddenForced = HDMV::setStream((f + 1) | 0x8000);
    append(c, {HDMV::ifEqual(gpr::subtitles, 0), HDMV::goTo(e + 7), HDMV::ifEqual(gpr::subtitles, subtitlesOff),
               HDMV::goTo(e + 10), HDMV::setStream(HDMV::SubtitleGPR{gpr::subtitles}),
               HDMV::copy(gpr::subtitleState, gpr::subtitles), HDMV::goTo(e + 12)});
    if (shown != tracks.end()) {
        const int s = int(shown - tracks.begin());
        append(c, {HDMV::setStream((s + 1) | 0xC000), HDMV::move(gpr::subtitleState, s + 1)});
    } else {
        append(c, {hiddenForced, HDMV::move(gpr::subtitleState, subtitlesOff)});
    }
    append(c, {HDMV::goTo(e + 12), hiddenForced, HDMV::move(gpr::subtitleState, subtitlesOff)});
}

bool endsTheObject(const Bytes& command) { return command[0] == 0x21 || command == HDMV::breakCommand; }

BDMovieObject title(const Project& project, const Objects& objects, int j) {
    const MediaItem& item = project.media[size_t(j)];
    Commands c{HDMV::move(gpr::titlePlaying, 1), HDMV::copy(gpr::savedMode, gpr::playMode)};
    if (item.kind == MediaKind::video) {
        c.push_back(HDMV::move(gpr::subtitleState, subtitlesOff));
        if (!item.soundTracks.empty())
            append(c, {HDMV::ifEqual(gpr::sound, 0), HDMV::goTo(6), HDMV::setStream(HDMV::SoundGPR{gpr::sound})});
        if (!item.subtitles.empty()) subtitleChoice(c, item);
    }
    // The chapter asked for is taken and forgotten, so the next plain start is from the start.
    append(c, {HDMV::copy(gpr::startMark, gpr::chapterMark), HDMV::move(gpr::chapterMark, 0),
               HDMV::playPLMark(titlePlaylist(j), gpr::startMark)});
    c.push_back(HDMV::move(gpr::titlePlaying, 0));
    // Back to the playlist that is playing this title.
    for (int k = 0; k < int(project.playlists.size()); ++k)
        append(c, {HDMV::ifEqual(gpr::playMode, k + 2), HDMV::jumpObject(objects.playlist(k))});

    Commands end = commands(item.endAction, project, objects, j);
    if (!endsTheObject(end.back())) end.push_back(HDMV::breakCommand);
    // In Play All the end action is skipped.
    append(c, {HDMV::ifEqual(gpr::playMode, 1), HDMV::goTo(int(c.size() + 2 + end.size()))});
    append(c, end);
    if (j + 1 < objects.titles) c.push_back(HDMV::jumpTitle(j + 2));
    else append(c, {HDMV::move(gpr::playMode, 0), HDMV::jumpObject(objects.lastMenu())});
    return {c, true};
}

BDMovieObject playAll(const Project& project) {
    if (project.media.empty()) return {{HDMV::breakCommand}, false};
    return {{HDMV::move(gpr::playMode, 1), HDMV::jumpTitle(1)}, false};
}

BDMovieObject lastMenu(const Objects& objects) {
    Commands c{HDMV::move(gpr::playMode, 0)};
    for (int i = 1; i < objects.menus; ++i) append(c, {HDMV::ifEqual(gpr::lastMenu, i), HDMV::jumpObject(objects.menu(i))});
    c.push_back(objects.menus > 0 ? HDMV::jumpObject(objects.menu(0)) : HDMV::breakCommand);
    return {c, false};
}

// On first entry the play mode is not yet this playlist's, so it starts at position 1; when one
// of its titles ends, the title jumps back here and the goto skips to the next position.
BDMovieObject playlist(const Project& project, const Objects& objects, int k) {
    const Playlist& list = project.playlists[size_t(k)];
    const int mode = k + 2;
    Commands c{HDMV::ifEqual(gpr::playMode, mode), HDMV::goTo(4), HDMV::move(gpr::playMode, mode),
               HDMV::move(gpr::playlistPlace, 0), HDMV::add(gpr::playlistPlace, 1)};
    int p = 0;
    for (const UUID& id : list.items) {
        if (size_t(p) == playlistLength) break;
        const auto at = std::find_if(project.media.begin(), project.media.end(),
                                     [&](const MediaItem& m) { return m.id == id; });
        if (at == project.media.end()) continue;
        append(c, {HDMV::ifEqual(gpr::playlistPlace, p + 1), HDMV::jumpTitle(int(at - project.media.begin()) + 1)});
        ++p;
    }
    c.push_back(HDMV::move(gpr::playMode, 0));

    using Kind = PlayTarget::Kind;
    const PlayTarget& end = list.endAction;
    const bool toMenu = end.is(Kind::sound) || end.is(Kind::subtitles) || end.is(Kind::nextMedia) ||
                        end.is(Kind::resume) || (end.is(Kind::playlist) && end.id == list.id) || p == 0;
    if (toMenu) c.push_back(HDMV::jumpObject(objects.lastMenu()));
    else append(c, commands(end, project, objects));
    return {c, false};
}

} // namespace

std::vector<BDMovieObject> movieObjects(const Project& project, const Objects& objects) {
    std::vector<BDMovieObject> out{firstPlay(project, objects)};
    for (int i = 0; i < int(project.menus.size()); ++i) out.push_back(menu(project, objects, i));
    for (int j = 0; j < int(project.media.size()); ++j) out.push_back(title(project, objects, j));
    // A title is reached by a title jump, whatever the chapter, so that the player knows which
    // title plays and counts its chapters.
    for (int j = 0; j < int(project.media.size()); ++j) out.push_back({{HDMV::jumpTitle(j + 1)}, false});
    out.push_back(playAll(project));
    out.push_back(lastMenu(objects));
    for (int k = 0; k < int(project.playlists.size()); ++k) out.push_back(playlist(project, objects, k));
    return out;
}

} // namespace tamber::BlurayAuthor
