// The project's navigation as movie objects: numbering, registers and the commands of every
// play target, held against the cases worked out by hand.
#include "bluray/BlurayNavigation.h"
#include "bluray/HDMV.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tamber {
namespace {

using namespace HDMV;
using BlurayAuthor::Objects;
using Commands = std::vector<Bytes>;

// The start of the item counts as chapter 0 and isn't listed in chapters, so four times make a
// title of five chapters. The path is built from item.name because the parameter has already been
// moved from.
MediaItem video(std::string name, double duration, std::vector<double> chapters = {}) {
    MediaItem item;
    item.name = std::move(name);
    item.path = "/media/" + item.name + ".mov";
    item.info.duration = duration;
    item.info.fps = 25;
    for (double t : chapters) item.chapters.push_back({UUID::random(), t, ""});
    return item;
}

MediaItem slideshow() {
    MediaItem item;
    item.name = "Slides";
    item.kind = MediaKind::slideshow;
    Slideshow show;
    for (int i = 0; i < 3; ++i) show.slides.push_back({UUID::random(), "/p/" + std::to_string(i) + ".jpg", {}, {}});
    item.slideshow = show;
    return item;
}

// One menu, two titles (the second with five chapter times) and one playlist of both.
Project oneMenuTwoTitles() {
    Project p;
    p.format = DiscFormat::bluray;
    p.media.push_back(video("First", 60));
    p.media.push_back(video("Second", 100, {10, 20, 30, 40}));
    p.menus.push_back(DiscMenu{});
    Playlist list;
    list.items = {p.media[0].id, p.media[1].id};
    p.playlists.push_back(list);
    return p;
}

// Both lookups use at(), so a wrong object number or a shorter command list throws and fails the
// test instead of reading past the end.
Bytes object(const std::vector<BDMovieObject>& all, int n, size_t command) { return all.at(size_t(n)).commands.at(command); }

TEST(BlurayNavigation, Numbering) {
    const Project p = oneMenuTwoTitles();
    const Objects o = Objects::of(p);
    EXPECT_EQ(o.menus, 1);
    EXPECT_EQ(o.titles, 2);
    EXPECT_EQ(o.playlists, 1);
    const std::vector<BDMovieObject> all = BlurayAuthor::movieObjects(p, o);
    // First Play, 1 menu, 2 titles, 2 chapter entries, Play All, last menu and 1 playlist make 1 +
    // 1 + 2 + 2 + 1 + 1 + 1 = 9, in that order. The assertion stops the test here because the
    // checks below index up to all[8].
    ASSERT_EQ(all.size(), 9u);

    // Indices in the project count from 0, but jumpTitle and the title playlists count from 1 and
    // menu playlists from 1001. So title 1 is jumpTitle(2) and playPLMark(2, 9), and menu 0 is
    // playPL(1001).
    struct Case {
        const char* what;
        int number;
        int expected;
        Bytes firstPlayCommand;  // how the object itself shows what it is
    } cases[] = {
        {"menu 0", o.menu(0), 1, playPL(1001)},
        {"title 0", o.title(0), 2, playPLMark(1, 9)},
        {"title 1", o.title(1), 3, playPLMark(2, 9)},
        {"title 0 from a chapter", o.titleFromChapter(0), 4, jumpTitle(1)},
        {"title 1 from a chapter", o.titleFromChapter(1), 5, jumpTitle(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.number, c.expected);
        const auto& commands = all[size_t(c.number)].commands;
        // The identifying command may stand anywhere in the object, since a title sets registers
        // before it plays.
        EXPECT_NE(std::find(commands.begin(), commands.end(), c.firstPlayCommand), commands.end());
    }
    EXPECT_EQ(o.playAll(), 6);
    // Register 1 says what is driving playback: 0 is a single title, 1 is Play All, and k + 2 is
    // playlist k. Title objects read it when they finish to decide where to go.
    EXPECT_EQ(all[6].commands, (Commands{move(1, 1), jumpTitle(1)}));
    EXPECT_EQ(o.lastMenu(), 7);
    EXPECT_EQ(all[7].commands, (Commands{move(1, 0), jumpObject(1)}));
    EXPECT_EQ(o.playlist(0), 8);
    // Playlist 0 first asks whether register 1 already holds its own value, 0 + 2, which means a
    // title has just returned to it.
    EXPECT_EQ(object(all, 8, 0), ifEqual(1, 2));

    // A chapter is reached by a title jump, so the player knows the title and counts its chapters.
    EXPECT_EQ(all[4].commands, (Commands{jumpTitle(1)}));
    // Only title objects may be resumed.
    for (size_t n = 0; n < all.size(); ++n) EXPECT_EQ(all[n].resume, n >= 2 && n <= 3) << n;
}

TEST(BlurayNavigation, TargetCommands) {
    Project p = oneMenuTwoTitles();
    // Three listed times plus the start give marks 0 to 3, so a request for chapter 9 is clamped
    // to 3.
    MediaItem four = video("Four", 100, {10, 20, 30});
    p.media.push_back(four);
    const Objects o = Objects::of(p);  // M 1, T 3: L = 1 + 6 + 2 = 9
    const int L = 9;
    ASSERT_EQ(o.lastMenu(), L);
    // An id that nothing in the project carries; targets naming it are expected to fall back to
    // the first menu.
    const UUID second = p.media[1].id, gone = UUID::random();

    // An empty from means the target sits on a button, otherwise it is the index of the title that
    // just ended. Stream choices are stored one higher than their index, since 0 in registers 3
    // and 4 means no choice yet: sound 1 gives move(3, 2), and subtitles off is 0xFFFF. As end
    // actions they lead to the last menu. Resume tests register 7 twice because each ifEqual
    // guards just the next command: first register 1 is restored from its copy in register 8, as
    // menus clear it, then the title resumes.
    struct Case {
        const char* what;
        PlayTarget target;
        std::optional<int> from;
        Commands expected;
    } cases[] = {
        {"chapter 3 of five", PlayTarget::chapter(second, 3), {}, {move(0, 3), jumpObject(o.titleFromChapter(1))}},
        {"chapter 0", PlayTarget::chapter(second, 0), {}, {jumpTitle(2)}},
        {"chapter 9 of four", PlayTarget::chapter(four.id, 9), {}, {move(0, 3), jumpObject(o.titleFromChapter(2))}},
        {"menu", PlayTarget::menu(p.menus[0].id), {}, {jumpObject(1)}},
        {"media", PlayTarget::media(second), {}, {jumpTitle(2)}},
        {"missing media", PlayTarget::media(gone), {}, {jumpObject(1)}},
        {"missing menu", PlayTarget::menu(gone), 1, {jumpObject(1)}},
        {"playlist", PlayTarget::playlist(p.playlists[0].id), {}, {move(1, 0), jumpObject(o.playlist(0))}},
        {"sound on a button", PlayTarget::sound(1), {}, {move(3, 2)}},
        {"sound as an end action", PlayTarget::sound(1), 0, {jumpObject(L)}},
        {"subtitles off", PlayTarget::subtitles(-1), {}, {move(4, 0xFFFF)}},
        {"subtitles 2", PlayTarget::subtitles(2), {}, {move(4, 3)}},
        {"subtitles as an end action", PlayTarget::subtitles(0), 2, {jumpObject(L)}},
        {"first menu", PlayTarget::firstMenu(), {}, {jumpObject(1)}},
        {"play all", PlayTarget::playAll(), {}, {jumpObject(o.playAll())}},
        {"next media from a button", PlayTarget::nextMedia(), {}, {jumpTitle(1)}},
        {"next media after title 0", PlayTarget::nextMedia(), 0, {jumpTitle(2)}},
        {"next media after the last", PlayTarget::nextMedia(), 2, {jumpObject(L)}},
        {"last menu", PlayTarget::lastMenu(), {}, {jumpObject(L)}},
        {"stop", PlayTarget::stop(), 1, {breakCommand}},
        {"resume", PlayTarget::resume(), {},
         {ifEqual(7, 1), copy(1, 8), ifEqual(7, 1), resumeCommand, move(1, 0)}},
        {"resume as an end action", PlayTarget::resume(), 1, {jumpObject(L)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BlurayAuthor::commands(c.target, p, o, c.from), c.expected);
    }
}

TEST(BlurayNavigation, FirstPlayKinds) {
    Project empty;
    empty.format = DiscFormat::bluray;
    const Project full = oneMenuTwoTitles();
    // Copied from full, so media and playlist ids stay the same and only the menus differ.
    Project titlesOnly = full;
    titlesOnly.menus.clear();

    struct Case {
        const char* what;
        const Project* project;
        PlayTarget firstPlay;
        Commands after;  // what follows move(1, 0), move(2, 0)
    } cases[] = {
        {"first menu, nothing on the disc", &empty, PlayTarget::firstMenu(), {breakCommand}},
        {"first menu", &full, PlayTarget::firstMenu(), {jumpObject(1)}},
        {"first menu without menus", &titlesOnly, PlayTarget::firstMenu(), {jumpTitle(1)}},
        {"a title", &full, PlayTarget::media(full.media[1].id), {jumpTitle(2)}},
        {"play all", &full, PlayTarget::playAll(), {jumpObject(6)}},
        {"play all without titles", &empty, PlayTarget::playAll(), {breakCommand}},
        {"a playlist", &full, PlayTarget::playlist(full.playlists[0].id), {move(1, 0), jumpObject(8)}},
        {"a chapter", &full, PlayTarget::chapter(full.media[1].id, 2), {move(0, 2), jumpObject(5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on its own copy, so a first-play target can't carry over to the next
        // one.
        Project p = *c.project;
        p.firstPlay = c.firstPlay;
        // Object 0 clears the play mode (register 1) and the last menu shown (register 2) before
        // it follows its target, so nothing reads them unset.
        Commands expected{move(1, 0), move(2, 0)};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(BlurayAuthor::movieObjects(p, Objects::of(p))[0].commands, expected);
    }

    // With nothing on the disc the last-menu object stops and Play All stops.
    const auto all = BlurayAuthor::movieObjects(empty, Objects::of(empty));
    // Without menus, titles or playlists, just First Play, Play All and last menu remain, as
    // objects 0, 1 and 2.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].commands, (Commands{breakCommand}));
    EXPECT_EQ(all[2].commands, (Commands{move(1, 0), breakCommand}));
}

TEST(BlurayNavigation, MenuObjects) {
    Project p = oneMenuTwoTitles();
    // The second menu shifts the later numbers: the last-menu object is now 1 + 2 + 2 * 2 + 1 = 8.
    p.menus.push_back(DiscMenu{});
    p.menus[1].timeout = 12;
    p.menus[1].timeoutTarget = PlayTarget::media(p.media[0].id);
    const auto all = BlurayAuthor::movieObjects(p, Objects::of(p));
    // Without a timeout the menu plays again: goTo(2) lands on playPL, past the two register
    // moves.
    EXPECT_EQ(all[1].commands, (Commands{move(2, 0), move(1, 0), playPL(1001), goTo(2)}));
    // Register 2 receives the menu's index, here 1, which the last-menu object compares to find
    // its way back. With a timeout, the target's commands take the place of the loop.
    EXPECT_EQ(all[2].commands, (Commands{move(2, 1), move(1, 0), playPL(1002), jumpTitle(1)}));
    // Last menu: M = 2, T = 2.
    EXPECT_EQ(all[8].commands, (Commands{move(1, 0), ifEqual(2, 1), jumpObject(2), jumpObject(1)}));
}

TEST(BlurayNavigation, TitleObjects) {
    Project p = oneMenuTwoTitles();
    p.media[0].endAction = PlayTarget::sound(0);       // a jump already: nothing appended
    p.media[1].endAction = PlayTarget::subtitles(1);   // as an end action: back to the menu
    const Objects o = Objects::of(p);
    const int L = o.lastMenu();
    const auto all = BlurayAuthor::movieObjects(p, o);

    // Title 0 of 2: plays, returns to its playlist, skips the end action in Play All, goes on.
    EXPECT_EQ(all[size_t(o.title(0))].commands,
              (Commands{move(7, 1), copy(8, 1), move(5, 0xFFFF), copy(9, 0), move(0, 0), playPLMark(1, 9), move(7, 0),
                        ifEqual(1, 2), jumpObject(o.playlist(0)), ifEqual(1, 1), goTo(12), jumpObject(L), jumpTitle(2)}));
    // The last title ends Play All at the last menu.
    const auto& last = all[size_t(o.title(1))].commands;
    // Guards the fixed index 5 and the two-command slice from the end.
    ASSERT_GE(last.size(), 6u);
    EXPECT_EQ(last[5], playPLMark(2, 9));
    EXPECT_EQ(Commands(last.end() - 2, last.end()), (Commands{move(1, 0), jumpObject(L)}));

    // A stop end action is a Break; a jump needs nothing after it.
    p.media[0].endAction = PlayTarget::stop();
    // Index 11 is where the end action starts: the goTo at index 10 steps over it when register 1
    // is 1.
    EXPECT_EQ(BlurayAuthor::movieObjects(p, o)[size_t(o.title(0))].commands[11], breakCommand);
    p.media[0].endAction = PlayTarget::playlist(p.playlists[0].id);
    const Commands toList = BlurayAuthor::movieObjects(p, o)[size_t(o.title(0))].commands;
    // This end action takes two commands, at 11 and 12, so the Play All skip must land on 13
    // instead of 12. The slice starts at 9, after the playlist return at 7 and 8.
    EXPECT_EQ(Commands(toList.begin() + 9, toList.end()),
              (Commands{ifEqual(1, 1), goTo(13), move(1, 0), jumpObject(o.playlist(0)), jumpTitle(2)}));
}

// Stream numbers count from 1, so the forced subtitle at index 1 is stream 2 and the one shown at
// start is stream 3.
TEST(BlurayNavigation, StreamChoicesOfATitle) {
    Project p;
    p.format = DiscFormat::bluray;
    MediaItem item = video("Film", 60);
    item.soundTracks.resize(2);
    item.subtitles.resize(3);
    item.subtitles[1].forced = true;
    item.subtitles[2].shownAtStart = true;
    p.media.push_back(item);
    const Objects o = Objects::of(p);
    const int L = o.lastMenu();
    // The goTo operands are indices into this list, so adding or removing a command moves them.
    // Register 4 picks one of three subtitle branches: 0 goes to 13 and shows stream 3, 0xFFFF
    // goes to 16 and selects stream 2 hidden, and any other value is used directly at 10. They
    // meet at 18. Register 5 records the subtitle shown, or 0xFFFF for none. The start mark moves
    // from register 0 to 9, and 0 is cleared so that a later title starts at its beginning.
    const Commands expected{move(7, 1), copy(8, 1), move(5, 0xFFFF),
                            ifEqual(3, 0), goTo(6), setStream(SoundGPR{3}),
                            ifEqual(4, 0), goTo(13), ifEqual(4, 0xFFFF), goTo(16), setStream(SubtitleGPR{4}), copy(5, 4),
                            goTo(18), setStream(3 | 0xC000), move(5, 3), goTo(18), setStream(2 | 0x8000), move(5, 0xFFFF),
                            copy(9, 0), move(0, 0), playPLMark(1, 9),
                            move(7, 0), ifEqual(1, 1), goTo(25), jumpObject(L), move(1, 0), jumpObject(L)};
    EXPECT_EQ(BlurayAuthor::movieObjects(p, o)[size_t(o.title(0))].commands, expected);

    // Without a track shown at start, the forced track (or stream 1) is selected hidden.
    p.media[0].soundTracks.clear();
    p.media[0].subtitles[2].shownAtStart = false;
    const Commands hidden = BlurayAuthor::movieObjects(p, o)[size_t(o.title(0))].commands;
    // With no sound tracks the three sound commands are gone and subtitle handling starts at index
    // 3. Its first seven commands are the tests and the viewer's choice, so the hidden selection
    // is at 10, which is also where the no-choice branch at index 4 jumps.
    EXPECT_EQ(hidden[3 + 7], setStream(2 | 0x8000));
    EXPECT_EQ(hidden[3 + 8], move(5, 0xFFFF));
    EXPECT_EQ(hidden[3 + 1], goTo(3 + 7));
}

TEST(BlurayNavigation, SlideshowTitleHasNoStreamCommands) {
    Project p;
    p.format = DiscFormat::bluray;
    p.media.push_back(slideshow());
    const Objects o = Objects::of(p);
    const Commands c = BlurayAuthor::movieObjects(p, o)[size_t(o.title(0))].commands;
    // Keeps the five-command slice below within the list.
    ASSERT_GE(c.size(), 5u);
    EXPECT_EQ(Commands(c.begin(), c.begin() + 5),
              (Commands{move(7, 1), copy(8, 1), copy(9, 0), move(0, 0), playPLMark(1, 9)}));
}

TEST(BlurayNavigation, Playlists) {
    Project p = oneMenuTwoTitles();
    Playlist longList;
    // One item more than a playlist object takes; the items alternate between title 0 and title 1.
    for (int i = 0; i < 31; ++i) longList.items.push_back(p.media[size_t(i % 2)].id);
    longList.endAction = PlayTarget::media(p.media[1].id);
    Playlist itself;
    itself.items = {p.media[0].id};
    // A playlist that ends by starting itself is expected to go to the last menu instead of
    // looping.
    itself.endAction = PlayTarget::playlist(itself.id);
    Playlist missing;
    // No item here resolves to a title, so there is nothing to jump to and the playlist's own end
    // action is passed over for the last menu.
    missing.items = {UUID::random()};
    missing.endAction = PlayTarget::media(p.media[0].id);
    p.playlists = {longList, itself, missing};
    const Objects o = Objects::of(p);
    const int L = o.lastMenu();
    const auto all = BlurayAuthor::movieObjects(p, o);

    const auto& plays = all[size_t(o.playlist(0))].commands;
    // Five commands of setup, an ifEqual and jumpTitle pair for each of the first 30 items, and
    // two for the end action: 67. The 31st item gets no pair.
    ASSERT_EQ(plays.size(), 5 + 2 * 30 + 2u);
    // Register 6 counts items from 1. On a fresh start register 1 isn't 2, so the goTo is skipped,
    // the mode is set, and the counter goes from 0 to 1. When a title returns, goTo(4) jumps past
    // the reset and only adds 1, which selects the next item.
    EXPECT_EQ(Commands(plays.begin(), plays.begin() + 5), (Commands{ifEqual(1, 2), goTo(4), move(1, 2), move(6, 0), add(6, 1)}));
    EXPECT_EQ(plays[5], ifEqual(6, 1));
    EXPECT_EQ(plays[6], jumpTitle(1));
    // The last pair belongs to the item at index 29, an odd one, hence title 1 and jumpTitle(2).
    EXPECT_EQ(plays[5 + 2 * 29], ifEqual(6, 30));
    EXPECT_EQ(plays[5 + 2 * 29 + 1], jumpTitle(2));
    EXPECT_EQ(Commands(plays.end() - 2, plays.end()), (Commands{move(1, 0), jumpTitle(2)}));

    EXPECT_EQ(all[size_t(o.playlist(1))].commands,
              (Commands{ifEqual(1, 3), goTo(4), move(1, 3), move(6, 0), add(6, 1), ifEqual(6, 1), jumpTitle(1), move(1, 0),
                        jumpObject(L)}));
    EXPECT_EQ(all[size_t(o.playlist(2))].commands,
              (Commands{ifEqual(1, 4), goTo(4), move(1, 4), move(6, 0), add(6, 1), move(1, 0), jumpObject(L)}));

    // Every title returns to each playlist that may be playing it.
    const auto& title = all[size_t(o.title(0))].commands;
    for (int k = 0; k < 3; ++k) {
        // The two commands must be adjacent, because the comparison guards just the one after it.
        // The values start at 2 since 0 and 1 already stand for a single title and Play All.
        const Commands back{ifEqual(1, k + 2), jumpObject(o.playlist(k))};
        EXPECT_NE(std::search(title.begin(), title.end(), back.begin(), back.end()), title.end()) << k;
    }
}

} // namespace
} // namespace tamber
