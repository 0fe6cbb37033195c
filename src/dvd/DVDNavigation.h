#pragma once
// The project's navigation as DVD command programs: First Play, the router between title sets,
// the menus' entry blocks, helper chains, playlists and what follows every title, all under one
// plan of general registers.
//
// The disc these programs assume: every media item is one title, numbered in media order and
// grouped into title sets; title set 1's menu domain holds the menus and helper chains; a jump
// into another title set leaves a destination code in GPRM13 and passes the router (manager
// menu chain 1), which enters that set's root menu, whose dispatch block makes the jump.
#include "dvd/DVDCmd.h"
#include "model/Project.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace tamber {

// The register plan, shared with the title-set writer's own programs. GPRM15 is free.
namespace gprm {
inline constexpr int menuToShow = 0;      // chain the root menu forwards to; 0 = menu 1
inline constexpr int playMode = 1;        // 0 normal, 1 Play All, k + 2 while playlist k plays
inline constexpr int lastMenu = 2;        // chain of the last menu shown
inline constexpr int forward = 3;         // the root menu's copy of menuToShow
inline constexpr int loopCount = 4;       // passes of a moving menu with a time-out
inline constexpr int soundChosen = 5;     // 1 once a sound button chose a stream
inline constexpr int sound = 6;           // the chosen sound stream
inline constexpr int subtitlesChosen = 7; // 1 once a subtitle button chose a stream
inline constexpr int subtitles = 8;       // chosen stream + 64 (shown), or 0 for off
inline constexpr int button = 9;          // button × 1024 to highlight on menu entry; 0 none
inline constexpr int resumable = 10;      // 1 while a title can be resumed
inline constexpr int playlistItem = 11;   // 1-based item of the playing playlist
inline constexpr int savedMode = 12;      // playMode saved when a title starts
inline constexpr int destination = 13;    // code of a pending jump between title sets; 0 none
inline constexpr int dispatchCopy = 14;   // dispatch's working copy of destination
} // namespace gprm

struct DVDNavigation {
    // A place a jump reaches: a title and a chapter position among its chapter starts (0 = start).
    struct Place {
        UUID media;
        int chapter = 0;
        bool operator==(const Place&) const = default;
    };
    // A menu button choosing a sound or subtitle stream; each gets a helper chain of its own.
    struct StreamHelper {
        UUID menu;
        int button = 1; // 1-based position in its menu
        PlayTarget target;
    };

    Project project;
    std::unordered_map<UUID, int> menuPGC;     // menu -> chain in title set 1's menu domain
    std::unordered_map<UUID, int> titleNumber; // media -> title of the disc
    std::unordered_map<UUID, int> titleSet;    // media -> title set
    std::unordered_map<UUID, int> localNumber; // media -> title within its set
    int titleSetCount = 1;
    std::vector<Place> destinations;           // destination code = position + 1
    int playAllPGC = 1;
    std::vector<Place> chapterHelpers;
    std::vector<StreamHelper> streamHelpers;
    // media -> part-of-title number of each chapter position; filled by the DVD author.
    std::unordered_map<UUID, std::vector<int>> ptt;

    explicit DVDNavigation(Project project);

    // The manager menu's router; only for two or more title sets.
    DVDProgram routerCommands() const;
    DVDProgram firstPlay() const;
    // The leading pre-commands of a menu chain (1 = the root menu).
    DVDProgram menuPre(int pgc) const;
    // Re-highlights the button a stream helper stored; empty without stream helpers.
    DVDProgram restoreButton(int firstLine) const;
    DVDProgram playAllCommands() const;
    DVDProgram chapterHelperCommands(int index) const;
    DVDProgram streamHelperCommands(int index) const;
    DVDProgram playlistCommands(int index) const;
    // Post-commands of the title of media position m (0-based).
    DVDProgram titlePost(int m) const;
    // The dispatch block of a title set's root menu from line firstLine on; fallback runs when
    // no destination code of the set is pending.
    DVDProgram dispatch(int vts, const DVDProgram& fallback, int firstLine) const;
    // What a button (menu and 1-based button given), a menu time-out or a playlist end does.
    DVDCommand fromMenu(const PlayTarget& target, std::optional<UUID> menu = std::nullopt,
                        std::optional<int> button = std::nullopt) const;

    int pttNumber(const UUID& media, int chapter) const;
    int code(const UUID& media, int chapter) const; // 0 when not a destination
    DVDCommand localJump(const UUID& media, int chapter) const;
    std::optional<int> playlistPGC(const UUID& playlist) const;
    std::optional<int> helperPGC(const UUID& media, int chapter) const;
    std::optional<int> streamHelperPGC(const UUID& menu, int button) const;
    // The chain the title-set writer fills to resume the interrupted title.
    int resumePGC() const;

private:
    bool hasMenus() const { return !project.menus.empty(); }
    int setOf(const UUID& media) const;
    // True when the media lies in another title set than vts, with two or more sets.
    bool cross(const UUID& media, int vts) const;
    DVDProgram endAction(const PlayTarget& target, int title, bool last) const;
    DVDProgram go(const UUID& media, int chapter, int currentSet) const;
    DVDProgram toMenu(int pgc) const;
    DVDProgram backToLastMenu() const;
};

} // namespace tamber
