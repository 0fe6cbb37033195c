/*
 * Checks the 16-entry colour table shared by menus and subtitles: fixed entries, the menu colours
 * in 1 and 2, and the subtitle colours in 4 to 7.
 */
#include "dvd/MenuPalette.h"

#include "dvd/SPUEncoder.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

Project withTracks(std::vector<SubtitleTrack> tracks) {
    Project p;
    MediaItem item;
    item.subtitles = std::move(tracks);
    p.media.push_back(item);
    return p;
}

SubtitleTrack track(std::optional<SubtitleColour> colour, bool yellow = false) {
    SubtitleTrack t;
    t.colour = colour;
    t.yellow = yellow;
    return t;
}

} // namespace

TEST(MenuPalette, MenusAndSubtitleColours) {
    Project plain;
    auto p = DVDAuthor::menuPalette(plain, nullptr);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(p[i], i == 3 ? 0xEB8080u : 0x108080u) << i;

    DiscMenu first, second;
    first.highlightColor = {1, 0, 0, 1};
    first.activateColor = {0, 0, 1, 1};
    second.highlightColor = {0, 1, 0, 0.5};
    plain.menus.push_back(first);
    plain.menus.push_back(second);
    // Without a menu the first one in the project supplies the colours; a pointer selects another.
    // The second menu's alpha of 0.5 leaves no trace in its entry.
    p = DVDAuthor::menuPalette(plain, nullptr);
    EXPECT_EQ(p[1], dvdYCrCb(1, 0, 0));
    EXPECT_EQ(p[2], dvdYCrCb(0, 0, 1));
    p = DVDAuthor::menuPalette(plain, &plain.menus[1]);
    EXPECT_EQ(p[1], dvdYCrCb(0, 1, 0));

    // All white: entries 4 to 7 stay black.
    p = DVDAuthor::menuPalette(withTracks({track(std::nullopt), track(SubtitleColour::white)}), nullptr);
    for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(p[i], 0x108080u);

    // The old yellow flag counts only without a colour.
    p = DVDAuthor::menuPalette(withTracks({track(std::nullopt, true), track(SubtitleColour::magenta, true)}), nullptr);
    EXPECT_EQ(p[4], 0xD29210u);
    EXPECT_EQ(p[5], 0x108080u);
    EXPECT_EQ(p[6], 0x108080u);
    // The entry depends on the colour, not on the track's position: magenta is the second track
    // here and still goes to 7, just as cyan and green below go to 5 and 6.
    EXPECT_EQ(p[7], dvdYCrCb(1.0, 0.4, 1.0));
    p = DVDAuthor::menuPalette(withTracks({track(SubtitleColour::cyan), track(SubtitleColour::green)}), nullptr);
    EXPECT_EQ(p[5], dvdYCrCb(0.2, 0.9, 1.0));
    EXPECT_EQ(p[6], dvdYCrCb(0.3, 1.0, 0.3));
}
