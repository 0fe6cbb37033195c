// Playlists in the editor: the two limits, the name a new one takes, and deleting one with the
// buttons that played it.
#include "editor/MediaOpsTestSupport.h"
#include "editor/MediaCommands.h"

namespace tamber::test {
namespace {

using PlaylistsTest = MediaOpsTest;

// Drives the playlist commands of a live model and checks the project, the status line, the beep
// count and the selection they leave behind. Commands run inside expectUndoRestores where undo
// matters; its second argument is false where the project must stay as it was. The tables share
// one model across their cases, so a case first rebuilds the playlists it needs and clears the
// status. The first test fills a project with 20 playlists, which makes the next one the refused
// one.
TEST_F(PlaylistsTest, TwentyAtMost) {
    model->media().addPlaylist();
    ASSERT_EQ(project().playlists.size(), 1u);
    EXPECT_EQ(project().playlists[0].name, "Playlist 1");
    EXPECT_EQ(project().playlists[0].endAction, PlayTarget::lastMenu());
    EXPECT_EQ(model->selection(), Selection::playlist(project().playlists[0].id));
    // Starts at 1 because one playlist is there already: 1 + 19 = 20, and none of these may beep.
    for (int i = 1; i < 20; ++i) model->media().addPlaylist();
    ASSERT_EQ(project().playlists.size(), 20u);
    EXPECT_EQ(beeper.beeps, 0);
    expectUndoRestores([&] {
        model->media().addPlaylist();
        EXPECT_EQ(model->status(), "A Project can have 20 playlists.");
        EXPECT_EQ(beeper.beeps, 1);
        EXPECT_EQ(project().playlists.size(), 20u);
    }, false);
}

TEST_F(PlaylistsTest, FreeNames) {
    struct Case {
        std::vector<std::string> names;
        std::string next;
    };
    // The expected names fit a number that starts at the count plus one and climbs past taken
    // names. With "Playlist 1" and "Playlist 3" the count is 2, so 3 is tried, found taken, and 4
    // is the answer; the gap at 2 is not filled.
    const Case cases[] = {
        {{}, "Playlist 1"},
        {{"Playlist 2"}, "Playlist 3"},
        {{"Playlist 1", "Playlist 3"}, "Playlist 4"},
        {{"Road", "Sea"}, "Playlist 3"},
    };
    for (const Case& c : cases) {
        Project p;
        for (const std::string& name : c.names) p.playlists.push_back(Playlist{UUID::random(), name, {}, PlayTarget::lastMenu()});
        EXPECT_EQ(MediaCommands::freePlaylistName(p), c.next);
    }
}

TEST_F(PlaylistsTest, AddingItems) {
    struct Case {
        std::string title;
        size_t held, given;
        bool valid;
        size_t after;
        std::string status;
        int beeps;
    };
    // A batch that fits in part is cut, not refused: 28 held leaves room for 2 of 5, with a
    // sentence but no beep. Only a full list beeps. Unknown ids are dropped without a word, and
    // with 3 held the limit cannot be the cause.
    const Case cases[] = {
        {"28 + 5", 28, 5, true, 30, "Only 2 more fitted: a playlist holds at most 30 items.", 0},
        {"28 + 2", 28, 2, true, 30, "", 0},
        {"30 + 1", 30, 1, true, 30, "A playlist holds at most 30 items.", 1},
        {"unknown ids", 3, 4, false, 3, "", 0},
    };
    // One film serves all cases. A playlist may hold the same item many times, so repeats count
    // towards the 30.
    model->edit("Test Edit", [&](Project& p) { p.media = {film("Film", 60)}; });
    const UUID item = project().media[0].id;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit("Test Edit", [&](Project& p) {
            p.playlists = {Playlist{UUID::random(), "List", std::vector<UUID>(c.held, item), PlayTarget::lastMenu()}};
        });
        const UUID list = project().playlists[0].id;
        // Cleared so that an empty expected status means this command said nothing, not that an
        // earlier case did.
        model->setStatus("");
        beeper.beeps = 0;
        // The random id is drawn once and repeated, so the last case offers one unknown id four
        // times.
        std::vector<UUID> given(c.given, c.valid ? item : UUID::random());
        expectUndoRestores([&] {
            model->media().addToPlaylist(list, given);
            EXPECT_EQ(project().playlists[0].items.size(), c.after);
            EXPECT_EQ(model->status(), c.status);
            EXPECT_EQ(beeper.beeps, c.beeps);
        }, c.after != c.held);
    }
}

TEST_F(PlaylistsTest, Deleting) {
    struct Case {
        std::string title;
        int buttons;
        bool selected;
        std::string status;
    };
    // Only buttons are counted in the sentence: the last case still has four other places that
    // point at the playlist, yet its status stays empty.
    const Case cases[] = {
        {"one button", 1, true, "1 button that played it is now plain words: give it another Action, or delete it."},
        {"two buttons", 2, false, "2 buttons that played it are now plain words: give them another Action, or delete them."},
        {"no button", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit("Test Edit", [&](Project& p) {
            p.media = {film("Film", 60)};
            p.menus = {plainMenu("Main")};
            p.playlists = {Playlist{UUID::random(), "Gone", {}, PlayTarget::lastMenu()},
                           Playlist{UUID::random(), "Kept", {}, PlayTarget::lastMenu()}};
        });
        // The ids are read back here because the links to the doomed playlist can only be made in
        // a second edit, once it exists.
        const UUID gone = project().playlists[0].id;
        const UUID kept = project().playlists[1].id;
        model->edit("Test Edit", [&](Project& p) {
            for (int i = 0; i < c.buttons; ++i)
                addButton(p.menus[0], "B" + std::to_string(i), {words("W" + std::to_string(i))}, PlayTarget::playlist(gone));
            // Besides the buttons, four places lead to the playlist. Each has its own fallback
            // checked below: first play goes to the first menu, both end actions to the last menu,
            // the menu's timeout to play all.
            p.firstPlay = PlayTarget::playlist(gone);
            p.media[0].endAction = PlayTarget::playlist(gone);
            p.playlists[1].endAction = PlayTarget::playlist(gone);
            p.menus[0].timeoutTarget = PlayTarget::playlist(gone);
        });
        model->setSelection(c.selected ? Selection::playlist(gone) : Selection::playlist(kept));
        model->setStatus("");
        expectUndoRestores([&] {
            model->media().deletePlaylist(gone);
            EXPECT_EQ(model->status(), c.status);
            ASSERT_EQ(project().playlists.size(), 1u);
            EXPECT_TRUE(project().menus[0].buttons.empty());
            // The buttons go but their words stay on the menu as plain elements, one for each
            // button added.
            EXPECT_EQ(project().menus[0].elements.size(), size_t(c.buttons));
            EXPECT_EQ(project().firstPlay, PlayTarget::firstMenu());
            EXPECT_EQ(project().media[0].endAction, PlayTarget::lastMenu());
            EXPECT_EQ(project().playlists[0].endAction, PlayTarget::lastMenu());
            EXPECT_EQ(project().menus[0].timeoutTarget, PlayTarget::playAll());
            // Deleting the selected playlist clears the selection; deleting another leaves the
            // selection alone.
            EXPECT_EQ(model->selection(), c.selected ? Selection::none() : Selection::playlist(kept));
        });
    }
}

} // namespace
} // namespace tamber::test
