#pragma once
// The project's navigation as HDMV movie objects: how the objects are numbered, which general
// registers carry the player's state from one object to the next, and the commands every play
// target becomes. Menu buttons and the pop-up menu use the same numbers and registers, so they
// are fixed here once.
#include "bluray/BDMovieObjects.h"
#include "model/Project.h"

#include <optional>
#include <vector>

namespace tamber::BlurayAuthor {

// The general registers our objects share.
namespace gpr {
inline constexpr int chapterMark = 0;   // the chapter mark the next title started plays from
inline constexpr int playMode = 1;      // 0 one title, 1 Play All, k + 2 while playlist k plays
inline constexpr int lastMenu = 2;      // index of the menu shown last
inline constexpr int sound = 3;         // the viewer's sound choice: 0 none, n + 1 for stream n
inline constexpr int subtitles = 4;     // the viewer's subtitle choice: 0 none, off, or n + 1
inline constexpr int subtitleState = 5; // what the title showed when it started: n + 1 or off
inline constexpr int playlistPlace = 6; // position (from 1) of the playing title in its playlist
inline constexpr int titlePlaying = 7;  // 1 while a title's playlist plays
inline constexpr int savedMode = 8;     // playMode as it was when the title started
inline constexpr int startMark = 9;     // the mark the playing title started from
} // namespace gpr

// The register value for "subtitles off".
inline constexpr int subtitlesOff = 0xFFFF;

// The counts the numbering rests on; the author makes it from the project.
struct Objects {
    int menus = 0;     // M
    int titles = 0;    // T, one per media item
    int playlists = 0;

    static Objects of(const Project& project);

    static constexpr int firstPlay = 0;
    int menu(int i) const { return 1 + i; }
    // Title j played from its start; index.bdmv lists these as titles 1 … T.
    int title(int j) const { return menus + 1 + j; }
    // Title j played from the chapter mark in gpr::chapterMark: it jumps to the title, so the
    // player counts title and chapters as the title's own.
    int titleFromChapter(int j) const { return menus + titles + 1 + j; }
    int playAll() const { return menus + 2 * titles + 1; }
    // Returns to the menu shown last.
    int lastMenu() const { return menus + 2 * titles + 2; }
    int playlist(int k) const { return menus + 2 * titles + 3 + k; }
};

// Playlist files: media item j plays j + 1, menu i plays 1001 + i.
inline int titlePlaylist(int j) { return j + 1; }
inline int menuPlaylist(int i) { return 1001 + i; }

// The commands a target runs. `from` is the index of the media item whose end action this is;
// none for First Play, buttons, menu time-outs and playlist end actions. A target naming a
// menu, title or playlist that is gone goes to the first menu (or the first title).
std::vector<Bytes> commands(const PlayTarget& target, const Project& project, const Objects& objects,
                            std::optional<int> from = std::nullopt);

// Every movie object of the disc, in number order, for MovieObject.bdmv.
std::vector<BDMovieObject> movieObjects(const Project& project, const Objects& objects);

} // namespace tamber::BlurayAuthor
