/*
 * Compares the chain numbers, destination codes and command lists that DVDNavigation builds for a
 * project with lists written out by hand; no disc is played. The small helpers build a Project, a
 * DVDNavigation is made from it, and whole programs or slices of them are checked. Goto targets
 * are line numbers counted from 1 in the complete program, so one added line shifts the targets
 * after it. The programs pass state through registers: 0 carries the chain the root menu should
 * forward to, 1 the running mode (1 for Play All, 2 and up for playlists), 2 the last menu and 13
 * a destination in another title set.
 */
#include "dvd/DVDNavigation.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tamber;

namespace {

using C = DVDCmd;

// Items left without shape and sound fall into the same title set; giving either one can open
// another set.
MediaItem title(std::optional<AspectRatio> shape = std::nullopt, std::optional<AudioChoice> sound = std::nullopt) {
    MediaItem item;
    item.shape = shape;
    item.soundFormat = sound;
    return item;
}

// The buttons follow the order of targets, so targets[0] is button 1 in the calls that take a
// button number.
DiscMenu menu(std::vector<PlayTarget> targets = {}) {
    DiscMenu m;
    for (const auto& t : targets) {
        MenuButton b;
        b.target = t;
        m.buttons.push_back(b);
    }
    return m;
}

Playlist playlist(std::vector<UUID> items, PlayTarget end = PlayTarget::lastMenu()) {
    Playlist p;
    p.items = std::move(items);
    p.endAction = end;
    return p;
}

// For lines whose position in the program does not matter to the test.
bool contains(const DVDProgram& program, const DVDCommand& command) {
    return std::find(program.begin(), program.end(), command) != program.end();
}

} // namespace

TEST(DVDNavigation, RouterOfThreeTitleSets) {
    // Set 1 (16:9 AC-3) holds three titles, set 2 (4:3) five, set 3 (LPCM) one: codes 1, 4, 9.
    Project p;
    // Sets are numbered by first appearance: item 0 opens set 1, item 1 set 2 and item 2 set 3.
    // The four items added below join set 2.
    p.media = {title(), title(AspectRatio::standard), title(std::nullopt, AudioChoice::lpcm), title(), title()};
    for (int i = 0; i < 4; ++i) p.media.push_back(title(AspectRatio::standard));
    DVDNavigation nav(p);
    ASSERT_EQ(nav.titleSetCount, 3);
    ASSERT_EQ(nav.destinations.size(), 9u);
    // Codes run set by set, not in media order: items 0, 3 and 4 get 1 to 3, the five items of set
    // 2 get 4 to 8, and item 2 gets 9.
    EXPECT_EQ(nav.code(p.media[3].id, 0), 2);
    EXPECT_EQ(nav.code(p.media[1].id, 0), 4);
    EXPECT_EQ(nav.code(p.media[2].id, 0), 9);
    EXPECT_EQ(nav.routerCommands(), (DVDProgram{C::ifGotoEquals(13, 0, 5), C::ifGotoAtLeast(13, 9, 6),
                                                C::ifGotoAtLeast(13, 4, 7), C::nop, C::jumpSSVTSMRoot(1, 1),
                                                C::jumpSSVTSMRoot(3, 1), C::jumpSSVTSMRoot(2, 1)}));
}

TEST(DVDNavigation, OneTitleSetHasNoRouterOrDispatch) {
    Project p;
    p.media = {title(), title()};
    const UUID a = p.media[0].id, b = p.media[1].id;
    p.menus = {menu({PlayTarget::chapter(b, 2), PlayTarget::media(a)})};
    p.media[0].endAction = PlayTarget::menu(p.menus[0].id);
    DVDNavigation nav(p);
    // Indexed by chapter, with the start of the title at 0, so chapter 2 of b becomes part 3 in
    // the helper's jump below.
    nav.ptt[b] = {1, 2, 3};

    EXPECT_EQ(nav.titleSetCount, 1);
    EXPECT_TRUE(nav.destinations.empty());
    // Without destinations there is nothing to test: the code is moved to register 14 and cleared,
    // and the given commands follow.
    EXPECT_EQ(nav.dispatch(1, {C::exit}, 1), (DVDProgram{C::copy(14, 13), C::set(13, 0), C::exit}));
    // The request is moved to register 3 and cleared before the forward, so it cannot act again on
    // the next visit. When no forward applies, the menu ends any running mode and notes itself as
    // the last menu.
    EXPECT_EQ(nav.menuPre(1), (DVDProgram{C::copy(3, 0), C::set(0, 0), C::ifLinkPGC(3, 2, 2), C::set(1, 0), C::set(2, 1)}));
    // The menu is chain 1 and Play All chain 2, so the only chapter helper is chain 3. A whole
    // title in the same set needs no helper.
    EXPECT_EQ(nav.fromMenu(p.menus[0].buttons[0].target, p.menus[0].id, 1), C::linkPGC(3));
    EXPECT_EQ(nav.fromMenu(p.menus[0].buttons[1].target, p.menus[0].id, 2), C::jumpVTSTT(1));
    EXPECT_EQ(nav.chapterHelperCommands(0), (DVDProgram{C::set(1, 0), C::jumpVTSPTT(2, 3)}));
    EXPECT_EQ(nav.playAllCommands(), (DVDProgram{C::set(1, 1), C::jumpVTSTT(1)}));
    // Title 1 ends on the menu through the root menu; Play All goes on locally to title 2.
    EXPECT_EQ(nav.titlePost(0), (DVDProgram{C::set(10, 0), C::ifGotoEquals(1, 1, 6), C::set(1, 0), C::set(0, 1),
                                            C::callSSRoot, C::jumpVTSTT(2)}));
}

// Chains are numbered in blocks: menus 1 and 2, Play All 3, chapter helpers 4 to 6, stream helpers
// 7 to 9, playlists 10 and 11, and resume 12. One more entry in a block shifts the blocks after
// it.
TEST(DVDNavigation, ChainNumbering) {
    Project p;
    p.media = {title(), title()};
    const UUID a = p.media[0].id, b = p.media[1].id;
    p.menus = {menu({PlayTarget::chapter(a, 1), PlayTarget::sound(1), PlayTarget::chapter(a, 1), PlayTarget::sound(1)}),
               menu({PlayTarget::subtitles(-1)})};
    p.menus[1].timeout = 10;
    p.menus[1].timeoutTarget = PlayTarget::chapter(b, 3);
    p.playlists = {playlist({a}, PlayTarget::chapter(b, 4)), playlist({b})};
    DVDNavigation nav(p);

    EXPECT_EQ(nav.playAllPGC, 3);
    ASSERT_EQ(nav.chapterHelpers.size(), 3u) << "equal chapter targets share one helper";
    // The three helpers come from a menu button, a time-out and the end of a playlist, so all
    // three kinds of target must be collected.
    EXPECT_EQ(nav.helperPGC(a, 1), 4);
    EXPECT_EQ(nav.helperPGC(b, 3), 5);
    EXPECT_EQ(nav.helperPGC(b, 4), 6);
    EXPECT_EQ(nav.helperPGC(b, 0), std::nullopt);
    ASSERT_EQ(nav.streamHelpers.size(), 3u) << "equal sound targets get a helper each";
    // Stream helpers are looked up by menu and button number: the sound targets are buttons 2 and
    // 4 of the first menu. Each helper stores its own button, so they cannot be shared.
    EXPECT_EQ(nav.streamHelperPGC(p.menus[0].id, 2), 7);
    EXPECT_EQ(nav.streamHelperPGC(p.menus[0].id, 4), 8);
    EXPECT_EQ(nav.streamHelperPGC(p.menus[1].id, 1), 9);
    EXPECT_EQ(nav.playlistPGC(p.playlists[0].id), 10);
    EXPECT_EQ(nav.playlistPGC(p.playlists[1].id), 11);
    EXPECT_EQ(nav.playlistPGC(UUID::random()), std::nullopt);
    EXPECT_EQ(nav.resumePGC(), 12);
    EXPECT_EQ(nav.fromMenu(PlayTarget::resume()), C::linkPGC(12));
}

TEST(DVDNavigation, StreamHelpersStoreTheirChoice) {
    Project p;
    p.media = {title()};
    p.menus = {menu(), menu({PlayTarget::stop(), PlayTarget::subtitles(-1), PlayTarget::subtitles(2), PlayTarget::sound(1)})};
    DVDNavigation nav(p);
    const UUID m = p.menus[1].id;
    // Registers 7 and 8 take the subtitle choice, 5 and 6 the sound choice; the first of each pair
    // marks that a choice was made. Register 9 takes the button times 1024, so button 2 gives
    // 2048. The last line links back to chain 2, the menu that held the button.
    EXPECT_EQ(nav.streamHelperCommands(0), (DVDProgram{C::set(7, 1), C::set(8, 0), C::set(9, 2048), C::linkPGC(2)}));
    // Stream 2 is stored as 66, which is 64 + 2: DVD players take the 64 bit as the order to show
    // subtitles.
    EXPECT_EQ(nav.streamHelperCommands(1), (DVDProgram{C::set(7, 1), C::set(8, 66), C::set(9, 3072), C::linkPGC(2)}));
    EXPECT_EQ(nav.streamHelperCommands(2), (DVDProgram{C::set(5, 1), C::set(6, 1), C::set(9, 4096), C::linkPGC(2)}));
    // There are no chapter helpers, so the stream helpers follow Play All directly; button 3 holds
    // the second of them.
    EXPECT_EQ(nav.fromMenu(PlayTarget::subtitles(2), m, 3), C::linkPGC(nav.playAllPGC + 2));
    EXPECT_EQ(nav.fromMenu(PlayTarget::subtitles(2)), C::nop) << "a time-out cannot choose a stream";
    EXPECT_EQ(nav.fromMenu(PlayTarget::sound(1), m, 1), C::nop) << "no helper for that button";
    EXPECT_EQ(nav.restoreButton(7), (DVDProgram{C::ifGotoEquals(9, 0, 9), C::setButtonFromGPRM(9), C::set(9, 0)}));

    // With no stream button in the project there is no highlight to restore, so the block is left
    // out.
    p.menus = {menu()};
    EXPECT_TRUE(DVDNavigation(p).restoreButton(1).empty());
}

TEST(DVDNavigation, FirstPlay) {
    // Common to each case below: no request, no running mode, and menu 1 as the last menu.
    const DVDProgram start = {C::set(0, 0), C::set(1, 0), C::set(2, 1), C::set(10, 0)};
    Project p;
    p.media = {title(), title()};
    const UUID b = p.media[1].id;
    p.menus = {menu(), menu()};
    p.playlists = {playlist({b})};
    Project bare = p;
    bare.menus = {};
    bare.playlists = {};

    // A chain in the menu domain is reached by putting its number in register 0 and jumping to the
    // root menu. The menus are chains 1 and 2 and Play All is 3, so 4 is the chapter helper in the
    // chapter case and the playlist in the playlist case. Without menus that way is closed, so the
    // tails jump to a title instead, most often with Play All on.
    struct Case {
        const char* what;
        PlayTarget target;
        bool menus;
        DVDProgram tail;
    } cases[] = {
        {"menu", PlayTarget::menu(p.menus[1].id), true, {C::set(0, 2), C::jumpSSVTSMRoot(1, 1)}},
        {"unknown menu", PlayTarget::menu(UUID::random()), true, {C::set(0, 1), C::jumpSSVTSMRoot(1, 1)}},
        {"menu without menus", PlayTarget::menu(p.menus[1].id), false, {C::set(1, 1), C::jumpTT(1)}},
        {"media", PlayTarget::media(b), true, {C::jumpTT(2)}},
        {"chapter", PlayTarget::chapter(b, 2), true, {C::set(0, 4), C::jumpSSVTSMRoot(1, 1)}},
        {"chapter 0", PlayTarget::chapter(b, 0), true, {C::jumpTT(2)}},
        {"chapter without menus", PlayTarget::chapter(b, 2), false, {C::jumpTT(2)}},
        {"playlist", PlayTarget::playlist(p.playlists[0].id), true, {C::set(0, 4), C::jumpSSVTSMRoot(1, 1)}},
        {"unknown playlist", PlayTarget::playlist(UUID::random()), true, {C::jumpSSVTSMRoot(1, 1)}},
        {"playlist without menus", PlayTarget::playlist(p.playlists[0].id), false, {C::set(1, 1), C::jumpTT(1)}},
        {"play all", PlayTarget::playAll(), true, {C::set(1, 1), C::jumpTT(1)}},
        {"first menu", PlayTarget::firstMenu(), true, {C::jumpSSVTSMRoot(1, 1)}},
        {"stop", PlayTarget::stop(), true, {C::jumpSSVTSMRoot(1, 1)}},
        {"last menu without menus", PlayTarget::lastMenu(), false, {C::set(1, 1), C::jumpTT(1)}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, because the First Play target itself can add a chapter helper
        // and so shift the chain numbers.
        Project project = c.menus ? p : bare;
        project.firstPlay = c.target;
        DVDProgram expected = start;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(DVDNavigation(project).firstPlay(), expected) << c.what;
    }

    // The root menu forwards to the First Play chapter helper.
    p.firstPlay = PlayTarget::chapter(b, 2);
    EXPECT_TRUE(contains(DVDNavigation(p).menuPre(1), C::ifLinkPGC(3, 4, 4)));
}

TEST(DVDNavigation, PlaylistKeepsThirtyItems) {
    Project p;
    std::vector<UUID> ids;
    for (int i = 0; i < 31; ++i) {
        p.media.push_back(title());
        ids.push_back(p.media.back().id);
    }
    p.menus = {menu()};
    p.playlists = {playlist({ids[0]}), playlist(ids, PlayTarget::playAll())};
    DVDNavigation nav(p);
    DVDProgram lines = nav.playlistCommands(1);
    // Four opening lines, three lines for each of thirty items, then two lines for the end: 96 in
    // all.
    ASSERT_EQ(lines.size(), 4u + 30 * 3 + 2);
    EXPECT_EQ(DVDProgram(lines.begin(), lines.begin() + 4),
              (DVDProgram{C::ifGotoEquals(1, 3, 4), C::set(1, 3), C::set(11, 0), C::add(11, 1)}));
    EXPECT_EQ(DVDProgram(lines.begin() + 4, lines.begin() + 7),
              (DVDProgram{C::ifGotoEquals(11, 1, 7), C::goTo(8), C::jumpVTSTT(1)}));
    EXPECT_TRUE(contains(lines, C::jumpVTSTT(30)));
    EXPECT_FALSE(contains(lines, C::jumpVTSTT(31)));
    EXPECT_FALSE(contains(lines, C::ifGotoEquals(11, 31, 97)));
    // Reached when the position has passed the last item: the mode is cleared before the end
    // action runs.
    EXPECT_EQ(DVDProgram(lines.end() - 2, lines.end()), (DVDProgram{C::set(1, 0), C::linkPGC(nav.playAllPGC)}));
}

TEST(DVDNavigation, PlaylistEnds) {
    Project p;
    p.media = {title()};
    const UUID a = p.media[0].id;
    p.menus = {menu(), menu()};
    Playlist self = playlist({a});
    self.endAction = PlayTarget::playlist(self.id);
    // Its only item is not in the project, so no item lines are written.
    Playlist empty = playlist({UUID::random()}, PlayTarget::playlist(self.id));
    p.playlists = {self, empty, playlist({a}, PlayTarget::menu(p.menus[1].id)), playlist({a}, PlayTarget::nextMedia()),
                   playlist({a}, PlayTarget::stop())};
    DVDNavigation nav(p);
    // From a menu chain, the last menu is reached by copying its number into register 0 and
    // linking to chain 1, which forwards.
    const DVDProgram backToLastMenu = {C::copy(0, 2), C::linkPGC(1)};

    DVDProgram onItself = nav.playlistCommands(0);
    // Starting itself again is not done; the list goes back to the last menu, and so does the next
    // one, which ends on another playlist.
    EXPECT_EQ(DVDProgram(onItself.end() - 3, onItself.end()),
              (DVDProgram{C::set(1, 0), backToLastMenu[0], backToLastMenu[1]}));
    EXPECT_EQ(nav.playlistCommands(1), (DVDProgram{C::ifGotoEquals(1, 3, 4), C::set(1, 3), C::set(11, 0),
                                                   C::add(11, 1), C::set(1, 0), backToLastMenu[0], backToLastMenu[1]}))
        << "nothing to play: straight back to the last menu";
    // A known menu is linked directly by its chain number, without register 0.
    EXPECT_EQ(nav.playlistCommands(2).back(), C::linkPGC(2));
    // A playlist has no next media of its own, so this too goes by way of the root menu.
    EXPECT_EQ(nav.playlistCommands(3).back(), C::linkPGC(1));
    EXPECT_EQ(nav.playlistCommands(4).back(), C::exit);
}

TEST(DVDNavigation, EndsOfTitles) {
    Project p;
    p.media = {title(), title(), title()};
    const UUID a = p.media[0].id, b = p.media[1].id;
    p.menus = {menu()};
    p.playlists = {playlist({b, a})};
    p.media[0].endAction = PlayTarget::chapter(b, 1);
    p.media[1].endAction = PlayTarget::nextMedia();
    p.media[2].endAction = PlayTarget::nextMedia();
    DVDNavigation nav(p);

    EXPECT_EQ(nav.titlePost(0), (DVDProgram{C::set(10, 0), C::ifGotoEquals(1, 1, 6), C::ifGotoEquals(1, 2, 7),
                                            C::set(1, 0), C::jumpVTSPTT(2, 2), C::jumpVTSTT(2), C::set(0, 3),
                                            C::callSSRoot}));
    // Next media keeps register 1 as it is, so there is no clearing line and the targets are one
    // lower than above.
    EXPECT_EQ(nav.titlePost(1), (DVDProgram{C::set(10, 0), C::ifGotoEquals(1, 1, 5), C::ifGotoEquals(1, 2, 6),
                                            C::jumpVTSTT(3), C::jumpVTSTT(3), C::set(0, 3), C::callSSRoot}));
    // The last title's next media and its Play All continuation both go to the last menu.
    const DVDProgram lastMenu = {C::set(1, 0), C::copy(0, 2), C::callSSRoot};
    DVDProgram last = nav.titlePost(2);
    // The first slice is the title's own end action, the second the Play All branch behind it.
    EXPECT_EQ(DVDProgram(last.begin() + 3, last.begin() + 6), lastMenu);
    EXPECT_EQ(DVDProgram(last.begin() + 6, last.begin() + 9), lastMenu);

    // An unknown menu becomes menu 1, and an unknown title the last menu. Resume and a sound
    // choice have no meaning at the end of a title and also give the last menu. Play All sets the
    // mode to 1 where the others clear it.
    struct Case {
        const char* what;
        PlayTarget end;
        DVDProgram lines;
    } cases[] = {
        {"menu", PlayTarget::menu(p.menus[0].id), {C::set(1, 0), C::set(0, 1), C::callSSRoot}},
        {"unknown menu", PlayTarget::menu(UUID::random()), {C::set(1, 0), C::set(0, 1), C::callSSRoot}},
        {"media", PlayTarget::media(b), {C::set(1, 0), C::jumpVTSTT(2)}},
        {"unknown media", PlayTarget::media(UUID::random()), lastMenu},
        {"playlist", PlayTarget::playlist(p.playlists[0].id), {C::set(1, 0), C::set(0, 3), C::callSSRoot}},
        {"play all", PlayTarget::playAll(), {C::set(1, 1), C::jumpVTSTT(1)}},
        {"stop", PlayTarget::stop(), {C::set(1, 0), C::exit}},
        {"resume", PlayTarget::resume(), lastMenu},
        {"sound", PlayTarget::sound(1), lastMenu},
    };
    for (const auto& c : cases) {
        Project project = p;
        project.media[0].endAction = c.end;
        DVDProgram post = DVDNavigation(project).titlePost(0);
        // The end action starts after three opening lines: the reset of register 10 and the tests
        // for Play All and for the one playlist.
        EXPECT_EQ(DVDProgram(post.begin() + 3, post.begin() + 3 + long(c.lines.size())), c.lines) << c.what;
    }
}

TEST(DVDNavigation, WithoutMenus) {
    Project p;
    p.media = {title(), title()};
    p.media[0].endAction = PlayTarget::lastMenu();
    p.media[1].endAction = PlayTarget::firstMenu();
    p.playlists = {playlist({p.media[0].id})};
    DVDNavigation nav(p);
    EXPECT_EQ(nav.titlePost(0), (DVDProgram{C::set(10, 0), C::ifGotoEquals(1, 1, 4), C::exit, C::jumpVTSTT(2)}))
        << "no playlist tests without menus";
    // Nothing follows the last title, so Play All exits too, yet the test and its branch stay in
    // the program.
    EXPECT_EQ(nav.titlePost(1), (DVDProgram{C::set(10, 0), C::ifGotoEquals(1, 1, 4), C::exit, C::exit}));
}

TEST(DVDNavigation, JumpsBetweenTitleSets) {
    // Set 1: a and c (16:9); set 2: b (4:3).
    Project p;
    p.media = {title(), title(AspectRatio::standard), title()};
    const UUID a = p.media[0].id, b = p.media[1].id, c = p.media[2].id;
    p.menus = {menu({PlayTarget::media(b), PlayTarget::chapter(b, 2), PlayTarget::media(c)})};
    p.media[0].endAction = PlayTarget::chapter(b, 3);
    p.media[1].endAction = PlayTarget::media(c);
    DVDNavigation nav(p);
    // Chapters 1 and 2 of b share part 2, and chapter 3 is part 3; the jumps below use these
    // numbers.
    nav.ptt[b] = {1, 2, 2, 3};

    // Destinations: a, c (set 1), then b, b chapter 2, b chapter 3 (set 2).
    ASSERT_EQ(nav.destinations.size(), 5u);
    EXPECT_EQ(nav.code(a, 0), 1);
    EXPECT_EQ(nav.code(c, 0), 2);
    EXPECT_EQ(nav.code(b, 0), 3);
    EXPECT_EQ(nav.code(b, 2), 4);
    EXPECT_EQ(nav.code(b, 3), 5);
    // Chapters that nothing jumps to from another set get no code, and 0 says so.
    EXPECT_EQ(nav.code(a, 1), 0);

    EXPECT_EQ(nav.routerCommands(), (DVDProgram{C::ifGotoEquals(13, 0, 4), C::ifGotoAtLeast(13, 3, 5), C::nop,
                                                C::jumpSSVTSMRoot(1, 1), C::jumpSSVTSMRoot(2, 1)}));
    EXPECT_EQ(nav.dispatch(2, {C::exit}, 3),
              (DVDProgram{C::copy(14, 13), C::set(13, 0), C::ifGotoEquals(14, 3, 9), C::ifGotoEquals(14, 4, 10),
                          C::ifGotoEquals(14, 5, 11), C::exit, C::jumpVTSTT(1), C::jumpVTSPTT(1, 2),
                          C::jumpVTSPTT(1, 3)}));
    DVDProgram root = nav.menuPre(1);
    EXPECT_EQ(DVDProgram(root.begin(), root.begin() + 8),
              (DVDProgram{C::copy(14, 13), C::set(13, 0), C::ifGotoEquals(14, 1, 6), C::ifGotoEquals(14, 2, 7),
                          C::goTo(8), C::jumpVTSTT(1), C::jumpVTSTT(2), C::copy(3, 0)}));

    // Menu buttons reach set 2 through helper chains; set 1 titles are local.
    const int bHelper = *nav.helperPGC(b, 0);
    EXPECT_EQ(nav.fromMenu(PlayTarget::media(b)), C::linkPGC(bHelper));
    EXPECT_EQ(nav.fromMenu(PlayTarget::media(c)), C::jumpVTSTT(2));
    // Taking Play All's number and one more from the chain number gives the helper's index from 0.
    // Code 4 then goes through the router to set 2, whose dispatch jumps to part 2.
    EXPECT_EQ(nav.chapterHelperCommands(int(*nav.helperPGC(b, 2) - nav.playAllPGC - 1)),
              (DVDProgram{C::set(1, 0), C::set(13, 4), C::jumpSSManager(1)}));
    EXPECT_EQ(nav.chapterHelperCommands(bHelper - nav.playAllPGC - 1),
              (DVDProgram{C::set(1, 0), C::set(13, 3), C::jumpSSManager(1)}));

    // Titles leave their set through the router with CallSS.
    DVDProgram postA = nav.titlePost(0);
    // There are no playlists, so only two lines come before the end action. Code 5 is chapter 3 of
    // b.
    EXPECT_EQ(DVDProgram(postA.begin() + 2, postA.begin() + 5), (DVDProgram{C::set(1, 0), C::set(13, 5), C::callSSManager(1)}));
    // Register 1 is not cleared on this branch, so Play All is still on when b ends.
    EXPECT_EQ(DVDProgram(postA.begin() + 5, postA.end()), (DVDProgram{C::set(13, 3), C::callSSManager(1)}))
        << "Play All moves on to the next title in set 2";
    DVDProgram postB = nav.titlePost(1);
    // Both branches lead to c, but only the title's own end clears the mode first.
    EXPECT_EQ(DVDProgram(postB.begin() + 2, postB.end()),
              (DVDProgram{C::set(1, 0), C::set(13, 2), C::callSSManager(1), C::set(13, 2), C::callSSManager(1)}));
}

TEST(DVDNavigation, StaleChapterPlaysFromTheStart) {
    Project p;
    p.media = {title()};
    const UUID a = p.media[0].id;
    DVDNavigation nav(p);
    EXPECT_EQ(nav.pttNumber(a, 2), 3) << "chapter + 1 before the chapters are known";
    EXPECT_EQ(nav.localJump(a, 2), C::jumpVTSPTT(1, 3));
    // Once the starts are known the list decides: chapter 2 is now part 2, not the 3 assumed
    // above.
    nav.ptt[a] = {1, 2, 2};
    EXPECT_EQ(nav.pttNumber(a, 2), 2);
    EXPECT_EQ(nav.localJump(a, 2), C::jumpVTSPTT(1, 2));
    // The list has entries 0 to 2, so chapter 3 has no start and the jump falls back to the whole
    // title.
    EXPECT_EQ(nav.localJump(a, 3), C::jumpVTSTT(1)) << "past the title's chapters";
    EXPECT_EQ(nav.localJump(a, -1), C::jumpVTSTT(1)) << "before the start";
}
