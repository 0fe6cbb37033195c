// First Play in the editor: when a playlist may play first, the question before it moves, and a
// title made to play first going on to the first menu.
#include "editor/MediaOpsTestSupport.h"
#include "editor/MediaCommands.h"

namespace tamber::test {
namespace {

using FirstPlayTest = MediaOpsTest;

// Each row builds a project that may or may not let a playlist play first, asks
// firstPlayProblem(), and then tries the change itself. The first row has two problems at once, no
// items and no menu on a DVD, and the one about items is reported. The Blu-ray row passes without
// a menu, so that need is the DVD's.
TEST_F(FirstPlayTest, PlaylistProblems) {
    struct Case {
        std::string title;
        DiscFormat format;
        bool menu, items;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"empty on a DVD without menus", DiscFormat::dvd, false, false,
         "Trip is empty: add items to it on the Timeline first."},
        {"DVD without menus", DiscFormat::dvd, false, true, "A DVD plays playlists from its menus: add a menu first."},
        {"DVD with a menu", DiscFormat::dvd, true, true, std::nullopt},
        {"Blu-ray without menus", DiscFormat::bluray, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit("Test Edit", [&](Project& p) {
            p.format = c.format;
            p.media = {film("Film", 60)};
            p.menus = {};
            if (c.menu) p.menus = {plainMenu("Main")};
            p.playlists = {Playlist{UUID::random(), "Trip", {}, PlayTarget::lastMenu()}};
            if (c.items) p.playlists[0].items = {p.media[0].id};
            // First Menu is the known start value, so a refused change shows as this staying in
            // place.
            p.firstPlay = PlayTarget::firstMenu();
        });
        const UUID list = project().playlists[0].id;
        EXPECT_EQ(model->media().firstPlayProblem(list), c.problem);
        // Beeps add up over the rows. A refusal gives one beep, the problem as the status and no
        // change; a permitted playlist gives no beep.
        beeper.beeps = 0;
        model->media().setFirstPlay(PlayTarget::playlist(list));
        EXPECT_EQ(beeper.beeps, c.problem ? 1 : 0);
        EXPECT_EQ(project().firstPlay, c.problem ? PlayTarget::firstMenu() : PlayTarget::playlist(list));
        if (c.problem) {
            EXPECT_EQ(model->status(), *c.problem);
        }
    }
    // An id not in the project counts as a deleted playlist.
    EXPECT_EQ(model->media().firstPlayProblem(UUID::random()), "The playlist was deleted.");
}

// confirmFirstPlay() answers whether the change may go on. It asks when First Play would leave
// Intro for something else; setting the same target again, or leaving First Menu, a chapter or a
// menu that no longer exists, is let through without a question.
TEST_F(FirstPlayTest, AskingBeforeAChange) {
    model->edit("Test Edit", [&](Project& p) {
        p.media = {film("Intro", 60), film("Film", 60)};
        p.menus = {plainMenu("Main")};
    });
    const UUID intro = project().media[0].id;
    const UUID filmID = project().media[1].id;
    const UUID main = project().menus[0].id;
    struct Case {
        std::string title;
        PlayTarget current, requested;
        // Button indexes handed to the question in turn: 0 is Change, 1 is Keep. Empty where no
        // question is expected.
        std::deque<int> answers;
        bool asked, answer;
    };
    const Case cases[] = {
        {"already set", PlayTarget::media(intro), PlayTarget::media(intro), {}, false, true},
        {"from First Menu", PlayTarget::firstMenu(), PlayTarget::media(filmID), {}, false, true},
        {"from a chapter", PlayTarget::chapter(intro, 1), PlayTarget::media(filmID), {}, false, true},
        {"from a deleted menu", PlayTarget::menu(UUID::random()), PlayTarget::media(filmID), {}, false, true},
        {"Intro to Main, changed", PlayTarget::media(intro), PlayTarget::menu(main), {0}, true, true},
        {"Intro to Main, kept", PlayTarget::media(intro), PlayTarget::menu(main), {1}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit("Test Edit", [&](Project& p) { p.firstPlay = c.current; });
        beeper.alerts.clear();
        beeper.answers = c.answers;
        EXPECT_EQ(model->media().confirmFirstPlay(c.requested), c.answer);
        // ASSERT, since alerts[0] below must not be read from an empty list.
        ASSERT_EQ(beeper.alerts.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(beeper.alerts[0].message, "First Play is already assigned to: Intro");
            EXPECT_EQ(beeper.alerts[0].informative, "Only one thing can play first when the disc goes in. Do you want "
                                                    "to change First Play to Main?");
            EXPECT_EQ(beeper.alerts[0].buttons, (std::vector<std::string>{"Change to Main", "Keep Intro"}));
        }
    }
}

// When a title plays first no menu has been shown yet, so with menus present its "last menu"
// ending becomes First Menu. Without menus there is none to go to and the ending stays, and Stop
// is left as chosen. The status names the ending as it is after the change.
TEST_F(FirstPlayTest, ATitlePlaysFirst) {
    struct Case {
        std::string title;
        bool menus;
        PlayTarget end, endAfter;
        std::string status;
    };
    const Case cases[] = {
        {"with menus", true, PlayTarget::lastMenu(), PlayTarget::firstMenu(),
         "Intro plays first when the disc goes in, then First Menu."},
        {"without menus", false, PlayTarget::lastMenu(), PlayTarget::lastMenu(),
         "Intro plays first when the disc goes in, then Return to Last Menu."},
        {"ending in Stop", true, PlayTarget::stop(), PlayTarget::stop(),
         "Intro plays first when the disc goes in, then Stop."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit("Test Edit", [&](Project& p) {
            p.media = {film("Intro", 60)};
            p.menus = {};
            if (c.menus) p.menus = {plainMenu("Main")};
            p.media[0].endAction = c.end;
            p.firstPlay = PlayTarget::firstMenu();
        });
        const UUID intro = project().media[0].id;
        // First Play and the end action change in one call, and the undo has to take back both.
        expectUndoRestores([&] {
            model->media().setFirstPlay(PlayTarget::media(intro));
            EXPECT_EQ(project().firstPlay, PlayTarget::media(intro));
            EXPECT_EQ(project().media[0].endAction, c.endAfter);
            EXPECT_EQ(model->status(), c.status);
        });
    }
}

} // namespace
} // namespace tamber::test
