#pragma once
// Where the disc goes next: First Play, buttons, menu time-outs and the end actions of titles and
// playlists all hold one. Twelve cases in declared order; coding, hashing and pickers follow it.
#include "model/Record.h"
#include "model/UUID.h"

#include <string>
#include <string_view>
#include <vector>

namespace tamber {

struct Project;

struct PlayTarget {
    enum class Kind : std::uint8_t {
        firstMenu, // go to the project's first menu
        menu,      // id: a DiscMenu
        media,     // id: a MediaItem, from the start of its kept part
        chapter,   // id: a MediaItem, number: position in its chapterTimes
        playAll,
        nextMedia,
        lastMenu,
        stop,
        playlist,  // id: a Playlist
        resume,
        sound,     // number: 0 the title's own sound, n the added track n
        subtitles, // number: subtitle track from 0; negative turns subtitles off
    };

    Kind kind = Kind::firstMenu;
    UUID id;        // the payload of menu, media, chapter and playlist
    int number = 0; // the payload of chapter, sound and subtitles

    // The furthest chapter position a loaded target keeps: far beyond any disc's chapters.
    static constexpr int lastChapterPosition = 99'998;

    static PlayTarget firstMenu() { return {Kind::firstMenu, UUID(), 0}; }
    static PlayTarget menu(UUID id) { return {Kind::menu, id, 0}; }
    static PlayTarget media(UUID id) { return {Kind::media, id, 0}; }
    static PlayTarget chapter(UUID id, int n) { return {Kind::chapter, id, n}; }
    static PlayTarget playAll() { return {Kind::playAll, UUID(), 0}; }
    static PlayTarget nextMedia() { return {Kind::nextMedia, UUID(), 0}; }
    static PlayTarget lastMenu() { return {Kind::lastMenu, UUID(), 0}; }
    static PlayTarget stop() { return {Kind::stop, UUID(), 0}; }
    static PlayTarget playlist(UUID id) { return {Kind::playlist, id, 0}; }
    static PlayTarget resume() { return {Kind::resume, UUID(), 0}; }
    static PlayTarget sound(int n) { return {Kind::sound, UUID(), n}; }
    static PlayTarget subtitles(int n) { return {Kind::subtitles, UUID(), n}; }

    bool is(Kind k) const { return kind == k; }
    bool hasID() const;
    bool hasNumber() const;
    // The case name, which is also its key in the project file: "firstMenu", "chapter", ...
    std::string_view caseName() const;
    static const std::vector<std::string_view>& caseNames();

    // The label the editor shows; "(missing)" stands for a menu, title or playlist that is gone.
    std::string title(const Project& in) const;

    friend bool operator==(const PlayTarget& a, const PlayTarget& b);
    void hashInto(std::size_t& seed) const;
};

} // namespace tamber

template <>
struct std::hash<tamber::PlayTarget> {
    std::size_t operator()(const tamber::PlayTarget& t) const { return tamber::hashValue(t); }
};
