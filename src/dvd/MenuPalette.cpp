/*
 * Fills the palette with black and then overwrites single entries, choosing the subtitle colours
 * by scanning the tracks of all the project's media, not just those of one title.
 */
#include "dvd/MenuPalette.h"

#include "dvd/SPUEncoder.h"

namespace tamber::DVDAuthor {

namespace {

// Luma runs from 0x10 for black to 0xEB for white, and 0x80 in both chroma bytes means no tint.
constexpr std::uint32_t black = 0x108080;
constexpr std::uint32_t white = 0xEB8080;

SubtitleColour colourOf(const SubtitleTrack& track) {
    // An explicit colour wins; the yellow flag counts only without one.
    if (track.colour) return *track.colour;
    return track.yellow ? SubtitleColour::yellow : SubtitleColour::white;
}

bool anyTrackIn(const Project& project, SubtitleColour colour) {
    for (const MediaItem& item : project.media)
        for (const SubtitleTrack& track : item.subtitles)
            if (colourOf(track) == colour) return true;
    return false;
}

std::uint32_t entry(const RGBA& c) { return dvdYCrCb(c.r, c.g, c.b); }

} // namespace

std::array<std::uint32_t, 16> menuPalette(const Project& project, const DiscMenu* menu) {
    std::array<std::uint32_t, 16> palette;
    palette.fill(black);
    if (!menu && !project.menus.empty()) menu = &project.menus[0];
    if (menu) {
        palette[1] = entry(menu->highlightColor);
        palette[2] = entry(menu->activateColor);
    }
    palette[3] = white;
    struct Slot {
        SubtitleColour colour;
        std::size_t index;
        std::uint32_t value;
    };
    // White needs no slot because entry 3 is set whether or not a track uses it.
    const Slot slots[] = {
        {SubtitleColour::yellow, 4, 0xD29210},
        {SubtitleColour::cyan, 5, dvdYCrCb(0.2, 0.9, 1.0)},
        {SubtitleColour::green, 6, dvdYCrCb(0.3, 1.0, 0.3)},
        {SubtitleColour::magenta, 7, dvdYCrCb(1.0, 0.4, 1.0)},
    };
    for (const Slot& s : slots)
        if (anyTrackIn(project, s.colour)) palette[s.index] = s.value;
    return palette;
}

} // namespace tamber::DVDAuthor
