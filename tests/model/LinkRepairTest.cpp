/*
 * Checks the repair of links between titles, menus and playlists after something they name is
 * gone. Each test builds a project by hand, calls tidyLinks() and compares what is left. The
 * fallback depends on where the link sits: first play goes to the first menu, an end action to the
 * last menu, a menu timeout to play all.
 */
#include "model/Project.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(LinkRepair, GoneTargetsAreReplacedButButtonsKeepTheirs) {
    Project p;
    MediaItem kept, withChapters;
    withChapters.chapters = {Chapter(), Chapter(), Chapter()};
    UUID gone = UUID::random();
    kept.endAction = PlayTarget::chapter(gone, 3);
    // Only the title has to exist: kept has no chapters at all, yet the link to its chapter 99
    // stays.
    withChapters.endAction = PlayTarget::chapter(kept.id, 99);
    MediaItem soundEnd;
    soundEnd.endAction = PlayTarget::sound(7);
    p.media = {kept, withChapters, soundEnd};
    DiscMenu menu;
    MenuButton b;
    b.target = PlayTarget::media(gone);
    MenuElement e;
    b.elementIDs = {e.id};
    menu.elements = {e};
    menu.buttons = {b};
    menu.timeoutTarget = PlayTarget::playlist(gone); // replaced whatever the timeout
    p.menus = {menu};
    Playlist list;
    list.items = {gone, kept.id, gone};
    // A playlist that ends by playing itself again is a valid loop and must survive.
    list.endAction = PlayTarget::playlist(list.id);
    p.playlists = {list};
    p.firstPlay = PlayTarget::menu(gone);

    p.tidyLinks();
    EXPECT_EQ(p.firstPlay, PlayTarget::firstMenu());
    EXPECT_EQ(p.media[0].endAction, PlayTarget::lastMenu());
    EXPECT_EQ(p.media[1].endAction, PlayTarget::chapter(kept.id, 99));
    EXPECT_EQ(p.media[2].endAction, PlayTarget::sound(7));
    EXPECT_EQ(p.menus[0].timeoutTarget, PlayTarget::playAll());
    EXPECT_EQ(p.menus[0].buttons[0].target, PlayTarget::media(gone));
    EXPECT_EQ(p.playlists[0].items, std::vector<UUID>{kept.id});
    EXPECT_EQ(p.playlists[0].endAction, PlayTarget::playlist(list.id));

    // A second pass must find nothing to do, so a replacement may never itself count as a broken
    // link.
    Project again = p;
    again.tidyLinks();
    EXPECT_EQ(again, p);
}

TEST(LinkRepair, FirstPlayNamingAMissingTitleOrPlaylist) {
    for (PlayTarget t : {PlayTarget::media(UUID::random()), PlayTarget::playlist(UUID::random())}) {
        Project p;
        p.firstPlay = t;
        p.tidyLinks();
        EXPECT_EQ(p.firstPlay, PlayTarget::firstMenu());
    }
}

TEST(LinkRepair, TidyingAConsistentProjectKeepsSharedStorage) {
    Project p;
    p.media = {MediaItem(), MediaItem()};
    DiscMenu menu;
    MenuElement e;
    MenuButton b;
    b.elementIDs = {e.id};
    menu.elements = {e};
    menu.buttons = {b};
    p.menus = {menu};
    p.playlists = {Playlist()};
    // The copy shares its lists with p until one of them is written to. Tidying must therefore
    // look first and write only where a link is broken; writing back equal values would pass a
    // comparison but fail here.
    Project copy = p;
    copy.tidyLinks();
    EXPECT_TRUE(copy.media.shares(p.media));
    EXPECT_TRUE(copy.menus.shares(p.menus));
    EXPECT_TRUE(copy.playlists.shares(p.playlists));
}
