// How projects become play sequence descriptors: order, targets and their fallbacks, limits.
#include "VCDFixtures.h"
#include "vcd/VCDPSD.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace tamber::test;
using VCDAuthor::PSD;
using Kind = PSD::Kind;

std::vector<VCDAuthor::Segment> segmentsFor(const Project& p) {
    std::vector<VCDAuthor::Segment> out;
    for (size_t i = 0; i < p.menus.size(); ++i) out.push_back({"", 1, int(i), 1, 0});
    return out;
}

// The descriptor of a kind, cut from PSD.VCD.
Bytes descriptor(const PSD& psd, const Kind& k, const std::vector<VCDAuthor::EntryPoint>& entries = {},
                 const std::vector<std::vector<int>>& chapters = {}) {
    // The cut runs to the end of the file, so the bytes after the wanted descriptor belong to
    // later ones and say nothing of its length. at() throws when the kind has no descriptor.
    Bytes all = psd.data(segmentsFor(psd.project()), entries, chapters);
    auto at = psd.offsets().at(k);
    return Bytes(all.begin() + at, all.end());
}

// List numbers start at 1 with the first entry of order(). The closing End entry takes none, so 7
// entries give 6 numbers.
TEST(VCDPSD, orderPutsFirstPlayFirstOnce) {
    Project p = workedExample();
    PSD psd(p);
    std::vector<Kind> want = {Kind::menu(0), Kind::menu(1), Kind::title(0), Kind::title(1), Kind::title(2),
                              Kind::playAll(), Kind::end()};
    EXPECT_EQ(psd.order(), want);
    EXPECT_EQ(psd.lid().size(), 6u);
    EXPECT_EQ(psd.highestListID(), 6);
    EXPECT_EQ(psd.lid().count(Kind::end()), 0u);

    // The second title moves to the front instead of being added there again, so the length stays
    // 7 and its list number becomes 1.
    p.firstPlay = PlayTarget::media(p.media[1].id);
    PSD titleFirst(p);
    EXPECT_EQ(titleFirst.order().front(), Kind::title(1));
    EXPECT_EQ(titleFirst.order().size(), 7u);
    EXPECT_EQ(titleFirst.lid().at(Kind::title(1)), 1);
}

// A lost menu, item or playlist falls back to menu 0, while a chapter number out of range still
// keeps its item.
TEST(VCDPSD, targetsResolveWithTheirFallbacks) {
    Project p = workedExample();
    const UUID gone = UUID::random();
    struct Case {
        PlayTarget target;
        std::optional<int> playing;
        Kind want;
    };
    // Becomes item 3. Its marks make chapters 1 to 3, as the start of the item is not one of them:
    // chapter 2 resolves, while 0 and 4 fall back to the whole title.
    MediaItem chaptered = video("Four", 60, {10, 20, 30});
    p.media.push_back(chaptered);
    for (const Case& c : std::vector<Case>{
             {PlayTarget::menu(p.menus[1].id), {}, Kind::menu(1)},
             {PlayTarget::menu(gone), {}, Kind::menu(0)},
             {PlayTarget::media(gone), {}, Kind::menu(0)},
             {PlayTarget::chapter(chaptered.id, 2), {}, Kind::chapterOf(3, 2)},
             {PlayTarget::chapter(chaptered.id, 4), {}, Kind::title(3)},
             {PlayTarget::chapter(chaptered.id, 0), {}, Kind::title(3)},
             {PlayTarget::playlist(gone), {}, Kind::menu(0)},
             {PlayTarget::sound(1), {}, Kind::menu(0)},
             {PlayTarget::playAll(), {}, Kind::playAll()},
             {PlayTarget::nextMedia(), 0, Kind::title(1)},
             {PlayTarget::nextMedia(), 3, Kind::menu(1)}, // last item: back to the menu with play all
             {PlayTarget::nextMedia(), {}, Kind::title(0)},
             {PlayTarget::lastMenu(), 2, Kind::menu(0)},
             {PlayTarget::resume(), {}, Kind::menu(0)},
             {PlayTarget::stop(), {}, Kind::end()},
         }) {
        EXPECT_EQ(PSD::kind(c.target, p, c.playing), c.want) << c.target.caseName();
    }
    // With neither menus nor media there is nothing to fall back on, so both calls give End. Once
    // one item exists, the missing first menu leads to that title.
    Project empty = vcdProject(TVStandard::ntsc);
    EXPECT_EQ(PSD::kind(PlayTarget::playAll(), empty, {}), Kind::end());
    EXPECT_EQ(PSD::returnMenu(empty, 0), Kind::end());
    empty.media = {video("Only", 5)};
    EXPECT_EQ(PSD::kind(PlayTarget::firstMenu(), empty, {}), Kind::title(0));
}

TEST(VCDPSD, chaptersPlaylistsAndLimits) {
    Project p = vcdProject(TVStandard::pal);
    std::vector<MediaItem> items;
    for (int i = 0; i < 40; ++i) items.push_back(video("V" + std::to_string(i), 60, {10, 20, 30}));
    p.media = CowList<MediaItem>(items);
    Playlist all{UUID::random(), "All", {}, PlayTarget::nextMedia()};
    for (const auto& item : items) all.items.push_back(item.id);
    Playlist gone{UUID::random(), "Gone", {UUID::random()}, PlayTarget::lastMenu()};
    p.playlists = {all, gone};
    std::vector<PlayTarget> targets;
    for (int i = 0; i < 120; ++i) targets.push_back(PlayTarget::chapter(items[0].id, 2));
    // One button leads elsewhere, which shows the order of the chapter lists: as the buttons first
    // name them, item 1 chapter 3 and then item 0 chapter 2, once for the other 119.
    targets[0] = PlayTarget::chapter(items[1].id, 3);
    DiscMenu menu = textMenu("Many", targets);
    menu.timeout = 90;
    menu.timeoutTarget = PlayTarget::playlist(gone.id);
    p.menus = {menu};
    p.firstPlay = PlayTarget::firstMenu();
    PSD psd(p);

    // One chapter list per chapter target, however many buttons lead there; no list for the
    // playlist whose items are all gone.
    std::vector<Kind> chapters;
    for (const Kind& k : psd.order())
        if (k.is == Kind::Case::chapter) chapters.push_back(k);
    EXPECT_EQ(chapters, (std::vector<Kind>{Kind::chapterOf(1, 3), Kind::chapterOf(0, 2)}));
    EXPECT_EQ(psd.lid().count(Kind::playlist(1)), 0u);
    // Of the 40 items 30 are kept. They are given as track numbers, and track 1 holds the file
    // system, so item 0 is track 2.
    EXPECT_EQ(PSD::playlistTracks(p, 0).size(), 30u);
    EXPECT_EQ(PSD::playlistTracks(p, 0).front(), 2);

    Bytes m = descriptor(psd, Kind::menu(0));
    EXPECT_EQ(m[2], 99); // selections
    // Byte 16 counts seconds up to 60 and steps of ten above that: 60 + (90 - 60) / 10 = 63, or
    // 3F.
    EXPECT_EQ(hexOf(m, 14, 3), "00 00 3F"); // time-out to the fallback (menu 0 at offset 0), 90 s waits 63
    EXPECT_EQ(psd.offsets().at(Kind::menu(0)), 0);
    // 20 fixed bytes and 2 for each of 99 selections make 218, rounded up to 224 because offsets
    // are stored in units of 8 bytes.
    EXPECT_EQ(psd.offsets().at(Kind::menu(0)) + 224, psd.offsets().at(Kind::title(0))); // 20 + 198 rounded

    Bytes list = descriptor(psd, Kind::playlist(0));
    EXPECT_EQ(list[1], 30);
    EXPECT_EQ(hexOf(list, 6, 4), "00 00 00 00"); // next and return: the menu

    // Chapter entry numbers: the entry whose LSN is the chapter's start.
    std::vector<VCDAuthor::EntryPoint> entries = {{2, 480}, {2, 600}, {2, 700}, {3, 900}, {3, 950}, {3, 990}, {3, 1100}};
    // Index 0 is the start of the track, so chapter c sits at index c: chapter 3 of item 1 is LSN
    // 1100, the seventh entry, which makes play item 106, or 6A.
    std::vector<std::vector<int>> chapterLSNs = {{480, 600, 700}, {900, 950, 990, 1100}};
    EXPECT_EQ(hexOf(descriptor(psd, Kind::chapterOf(1, 3), entries, chapterLSNs), 14, 2), "00 6A"); // 99 + 7
    EXPECT_EQ(hexOf(descriptor(psd, Kind::chapterOf(0, 2), entries, chapterLSNs), 14, 2), "00 66"); // 99 + 3
    // Without chapter starts: the c-th entry of the track, else its first, else 1.
    EXPECT_EQ(hexOf(descriptor(psd, Kind::chapterOf(1, 3), entries, {}), 14, 2), "00 6A");
    EXPECT_EQ(hexOf(descriptor(psd, Kind::chapterOf(0, 2), {{3, 900}}, {}), 14, 2), "00 64");
}

TEST(VCDPSD, loopCountOfStillAndMovingMenus) {
    Project p = workedExample();
    PSD still(p);
    EXPECT_EQ(descriptor(still, Kind::menu(0))[17], 1);
    p.menus[0].background = MenuBackground::video("/nowhere/loop.mp4", 0, 10);
    PSD moving(p);
    // A count of 0 repeats the menu without end. The wait begins only after the last repeat, so a
    // moving menu with a time-out needs the count 1 again.
    EXPECT_EQ(descriptor(moving, Kind::menu(0))[17], 0);
    p.menus[0].timeout = 30;
    PSD timed(p);
    Bytes m = descriptor(timed, Kind::menu(0));
    EXPECT_EQ(m[17], 1);
    EXPECT_EQ(m[16], 30);
    EXPECT_EQ(hexOf(m, 14, 2), "00 0D"); // play all

    DiscMenu bare;
    p.menus = {bare};
    p.media = CowList<MediaItem>();
    Bytes none = descriptor(PSD(p), Kind::menu(0));
    // Even a menu without buttons gets a selection list, with 0 selections numbered from 1. Its
    // default selection, bytes 12 and 13, is FF FF for none.
    EXPECT_EQ(hexOf(none, 0, 4), "18 00 00 01");
    EXPECT_EQ(hexOf(none, 12, 2), "FF FF");
}

} // namespace
} // namespace tamber
