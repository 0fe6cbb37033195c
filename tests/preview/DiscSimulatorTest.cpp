// The simulator's navigation on fake players and fake time: targets, end actions, playlists,
// resume, time-outs and moving backgrounds.
#include "preview/SimulatorFakes.h"
#include "preview/SimulatorProjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tamber;
using namespace tamber::test;
using Screen = DiscSimulator::Screen;

namespace {

// Two titles of 30 s and 20 s and two menus: "Main" (a button per title) and "Extras".
Project twoTitles() {
    // Button One lies above button Two (second number 100 against 200), which the test of the lit
    // button relies on. The button on Extras chooses a sound and leads nowhere, so pressing it
    // leaves that menu showing.
    Project p;
    p.media.push_back(video("One", 30));
    p.media.push_back(video("Two", 20));
    DiscMenu main = menuNamed("Main");
    addButton(main, {100, 100, 200, 40}, PlayTarget::media(p.media[0].id));
    addButton(main, {100, 200, 200, 40}, PlayTarget::media(p.media[1].id));
    p.menus.push_back(main);
    DiscMenu extras = menuNamed("Extras");
    addButton(extras, {100, 100, 200, 40}, PlayTarget::sound(2));
    p.menus.push_back(extras);
    return p;
}

} // namespace

TEST(DiscSimulator, StartsAsTheTableSays) {
    FakeRig rig(twoTitles());
    const DiscSimulator& s = *rig.sim;
    EXPECT_EQ(s.screen(), Screen::stopped());
    EXPECT_FALSE(s.selected());
    EXPECT_EQ(s.message(), "");
    EXPECT_EQ(s.subtitleLook().outline, 1.0);
    EXPECT_EQ(s.subtitleLook().size, 1.0);
    EXPECT_FALSE(s.subtitleLook().forced);
}

// Without a menu, inserting the disc falls back to playing all titles from the first. With no
// titles either it stays stopped, but now with a message, unlike the empty one before the disc is
// inserted.
TEST(DiscSimulator, FirstMenuWithoutMenus) {
    struct Case {
        bool media;
        Screen::Kind screen;
        bool playAll;
        const char* message;
    } cases[] = {
        {true, Screen::Kind::media, true, "One — chapter 1"},
        {false, Screen::Kind::stopped, false, "Stopped. Press Menu or Title to carry on."},
    };
    for (const Case& c : cases) {
        Project p;
        if (c.media) p.media.push_back(video("One", 30));
        FakeRig rig(p);
        rig.sim->insertDisc();
        EXPECT_EQ(rig.sim->screen().kind, c.screen) << c.message;
        EXPECT_EQ(rig.sim->playingAll(), c.playAll) << c.message;
        EXPECT_EQ(rig.sim->message(), c.message);
    }
}

TEST(DiscSimulator, InsertDiscShowsTheFirstMenuWithItsTopButton) {
    Project p = twoTitles();
    // The first-listed button lies below the second: the top one is lit.
    std::swap(p.menus[0].buttons[0], p.menus[0].buttons[1]);
    // The rig gets its own copy of the project, so the swap has to come first. After it buttons[1]
    // is the one at height 100, and p still supplies the ids to compare with.
    FakeRig rig(p);
    rig.sim->insertDisc();
    EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[0].id));
    EXPECT_EQ(rig.sim->selected(), p.menus[0].buttons[1].id);
    EXPECT_EQ(rig.sim->message(), "Main");
}

TEST(DiscSimulator, SoundTargetOnAButtonAndAsAnEndAction) {
    Project p = twoTitles();
    // Sound numbers count from 1, so this title needs two tracks for choice 2 to exist in it.
    p.media[0].soundTracks = {SoundTrack{}, SoundTrack{}};
    p.media[0].soundTracks[1].language = "fr";
    p.media[1].endAction = PlayTarget::sound(2);
    const std::string label = PlayTarget::sound(2).title(p) + " chosen";
    {
        FakeRig rig(p);
        rig.sim->showMenu(p.menus[1].id);
        rig.sim->enter();
        // A pressed button acts through a timer, not inside enter(), so time has to move before
        // the choice shows.
        rig.time.advance(0.3);
        EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[1].id));
        EXPECT_EQ(rig.sim->message(), label);
        // The choice takes effect when the next title starts.
        rig.sim->play(p.media[0].id, 0);
        EXPECT_EQ(rig.sim->sound(), 2);
    }
    {
        FakeRig rig(p);
        rig.sim->showMenu(p.menus[1].id);
        rig.sim->perform(PlayTarget::media(p.media[1].id));
        // As an end action the sound target has no screen of its own to stay on: the disc goes
        // back to Extras, the last menu shown, and the message is that menu's name, not the
        // "chosen" label.
        rig.title->end();
        EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[1].id));
        EXPECT_EQ(rig.sim->message(), "Extras");
    }
}

TEST(DiscSimulator, NextMediaPlaysOnOrReturns) {
    Project p = twoTitles();
    p.media[0].endAction = PlayTarget::nextMedia();
    p.media[1].endAction = PlayTarget::nextMedia();
    FakeRig rig(p);
    // Showing Extras first makes the last menu differ from the first one, so the return at the end
    // cannot be mistaken for a fallback to Main. Title One leads to Two; Two has no title after it
    // and so returns.
    rig.sim->showMenu(p.menus[1].id);
    rig.sim->perform(PlayTarget::media(p.media[0].id));
    rig.title->end();
    EXPECT_EQ(rig.sim->screen(), Screen::media(p.media[1].id));
    rig.title->end();
    EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[1].id));
}

TEST(DiscSimulator, PlaylistPlaysItsFirstThirty) {
    Project p;
    Playlist list;
    for (int i = 0; i < 32; ++i) {
        p.media.push_back(video("T" + std::to_string(i + 1), 10));
        list.items.push_back(p.media.back().id);
    }
    list.endAction = PlayTarget::stop();
    p.playlists.push_back(list);
    FakeRig rig(p);
    rig.sim->perform(PlayTarget::playlist(list.id));
    int played = 0;
    // Titles T1 to T30 must come in list order. The end of the thirtieth runs the list's end
    // action, here stop, so T31 and T32 are not reached and no playlist place is left behind.
    while (rig.sim->screen().kind == Screen::Kind::media && played < 40) {
        EXPECT_EQ(rig.sim->screen(), Screen::media(p.media[played].id));
        ++played;
        rig.title->end();
    }
    EXPECT_EQ(played, 30);
    EXPECT_EQ(rig.sim->screen(), Screen::stopped());
    EXPECT_FALSE(rig.sim->playlist());
}

// A list that names itself does not start over, resume finds no saved point, and nextMedia finds
// nothing to follow the list: these three go back to Extras. A menu target still goes to the menu
// it names.
TEST(DiscSimulator, PlaylistEndActionsThatReturnToTheLastMenu) {
    for (const char* kind : {"itself", "resume", "nextMedia", "menu"}) {
        Project p = twoTitles();
        Playlist list;
        // The list runs against the project's order. After its last item, title One, the project
        // still has Two to offer, so nextMedia returning to the menu shows that the list ends
        // there and does not run on through the titles.
        list.items = {p.media[1].id, p.media[0].id};
        const std::string k = kind;
        list.endAction = k == "itself"   ? PlayTarget::playlist(list.id)
                         : k == "resume" ? PlayTarget::resume()
                         : k == "menu"   ? PlayTarget::menu(p.menus[0].id)
                                         : PlayTarget::nextMedia();
        p.playlists.push_back(list);
        FakeRig rig(p);
        rig.sim->showMenu(p.menus[1].id);
        rig.sim->perform(PlayTarget::playlist(list.id));
        EXPECT_EQ(rig.sim->playlist(), (DiscSimulator::PlaylistPlace{list.id, 0})) << kind;
        rig.title->end();
        EXPECT_EQ(rig.sim->screen(), Screen::media(p.media[0].id)) << kind;
        EXPECT_EQ(rig.sim->playlist(), (DiscSimulator::PlaylistPlace{list.id, 1})) << kind;
        rig.title->end();
        // Extras was shown last and the menu target names Main, so the two outcomes can be told
        // apart.
        const UUID expected = k == "menu" ? p.menus[0].id : p.menus[1].id;
        EXPECT_EQ(rig.sim->screen(), Screen::menu(expected)) << kind;
    }
}

// A resume point keeps the title, the time within it and the place in the playlist. It is used up
// by resuming, which is why the second resume only gives a message.
TEST(DiscSimulator, MenuThenResume) {
    Project p = twoTitles();
    Playlist list;
    list.items = {p.media[1].id, p.media[0].id};
    p.playlists.push_back(list);
    FakeRig rig(p);
    rig.sim->perform(PlayTarget::playlist(list.id));
    rig.title->end();
    // The player counts in file time and the simulator's clock from the trim-in, hence the sum.
    // Setting the field calls nothing back; the simulator reads the position on its timer, so time
    // must move before clock() shows 12.5 and saveResume() can store it.
    rig.title->at = p.media[0].trimIn() + 12.5;
    rig.time.advance(0.1);
    ASSERT_DOUBLE_EQ(rig.sim->clock(), 12.5);
    rig.sim->saveResume();
    // No menu has been shown yet, so the last menu falls back to the first, Main.
    rig.sim->perform(PlayTarget::lastMenu());
    EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[0].id));
    // Menu on a menu keeps the point taken during the title.
    rig.sim->saveResume();
    rig.sim->perform(PlayTarget::resume());
    EXPECT_EQ(rig.sim->screen(), Screen::media(p.media[0].id));
    EXPECT_DOUBLE_EQ(rig.sim->clock(), 12.5);
    EXPECT_DOUBLE_EQ(rig.title->loaded->start, 12.5);
    EXPECT_EQ(rig.sim->playlist(), (DiscSimulator::PlaylistPlace{list.id, 1}));
    EXPECT_FALSE(rig.sim->resumePoint());
    rig.sim->perform(PlayTarget::resume());
    EXPECT_EQ(rig.sim->message(), "Nothing to resume");
}

TEST(DiscSimulator, ResumedJustBeforeAChapterAnnouncesIt) {
    Project p;
    p.media.push_back(video("Film", 180));
    p.media[0].chapters = {Chapter{UUID::random(), 60, ""}, Chapter{UUID::random(), 120, ""}};
    FakeRig rig(p);
    rig.sim->play(p.media[0].id, 0, 59.97);
    EXPECT_EQ(rig.sim->message(), "Film — chapter 2");
    rig.sim->play(p.media[0].id, 0, 59.9);
    EXPECT_EQ(rig.sim->message(), "Film — chapter 1");
}

// Endless, not-a-number, huge and zero time-outs all mean that the menu stays. A time-out of 5 s
// must also die with its menu: leaving at 4.9 s, just before it is due, must keep title Two from
// starting over Extras.
TEST(DiscSimulator, TimeOutFiresOnlyWhileItsMenuShows) {
    struct Case {
        double timeout;
        bool leave;
        bool fires;
    } cases[] = {
        {5, false, true},
        {5, true, false},
        {std::numeric_limits<double>::infinity(), false, false},
        {std::nan(""), false, false},
        {1e12, false, false},
        {0, false, false},
    };
    for (const Case& c : cases) {
        Project p = twoTitles();
        p.menus[0].timeout = c.timeout;
        p.menus[0].timeoutTarget = PlayTarget::media(p.media[1].id);
        FakeRig rig(p);
        rig.sim->insertDisc();
        rig.time.advance(4.9);
        EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[0].id)) << c.timeout;
        if (c.leave) rig.sim->showMenu(p.menus[1].id);
        rig.time.advance(100);
        const Screen expected = c.fires ? Screen::media(p.media[1].id) : c.leave ? Screen::menu(p.menus[1].id)
                                                                                  : Screen::menu(p.menus[0].id);
        EXPECT_EQ(rig.sim->screen(), expected) << c.timeout << " " << c.leave;
    }
}

// The loop is given as start and end, not start and length: 45 s asked for from 10 becomes 10 to
// 40, a stretch of 30 s, while 12 s from 0 stays 0 to 12. A start or length that gives no usable
// range leaves the loop empty, and the whole file repeats instead.
TEST(DiscSimulator, MovingBackgroundLoopsItsRange) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double start;
        double length;
        bool music;
        std::optional<std::pair<double, double>> loop;
    } cases[] = {
        {10, 45, false, std::pair{10.0, 40.0}},
        {10, 45, true, std::pair{10.0, 40.0}},
        {0, 12, false, std::pair{0.0, 12.0}},
        {inf, 10, false, std::nullopt},
        {1e300, 10, false, std::nullopt},
        {5, std::nan(""), false, std::nullopt},
    };
    for (const Case& c : cases) {
        Project p = twoTitles();
        p.menus[0].background = MenuBackground::video("/loop.mp4", c.start, c.length);
        if (c.music) p.menus[0].music = "/music.m4a";
        FakeRig rig(p);
        rig.sim->insertDisc();
        ASSERT_TRUE(rig.background->loaded) << c.start;
        EXPECT_EQ(rig.background->loaded->loop, c.loop) << c.start << " " << c.length;
        EXPECT_EQ(rig.background->loaded->loopFile, !c.loop) << c.start;
        // Menu music plays on its own player, so the background's sound is muted just when there
        // is music.
        EXPECT_EQ(rig.background->muted, c.music);
        EXPECT_EQ(rig.music->hasFile(), c.music);
        if (c.music) {
            EXPECT_TRUE(rig.music->loaded->loopFile);
        }
        // Leaving the menu for a title must unload both menu players, or they would go on beneath
        // it.
        rig.sim->play(p.media[0].id, 0);
        EXPECT_FALSE(rig.background->hasFile());
        EXPECT_FALSE(rig.music->hasFile());
    }
}

// Chapter marks and trim points are in file time, the clock in title time. Index 1 is the listed
// chapter, as index 0 is the start of the title: the file is loaded at 40 and the clock reads 40 -
// 10 = 30. With the player at 45 it reads 35.
TEST(DiscSimulator, TitleLoadsItsTrimmedPart) {
    Project p;
    p.media.push_back(video("Cut", 100));
    p.media[0].inPoint = 10;
    p.media[0].outPoint = 70;
    p.media[0].chapters = {Chapter{UUID::random(), 40, ""}};
    FakeRig rig(p);
    rig.sim->play(p.media[0].id, 1);
    ASSERT_TRUE(rig.title->loaded);
    EXPECT_DOUBLE_EQ(rig.title->loaded->start, 40);
    EXPECT_EQ(rig.title->loaded->end, 70.0);
    EXPECT_DOUBLE_EQ(rig.sim->clock(), 30);
    rig.title->at = 45;
    rig.time.advance(0.1);
    EXPECT_DOUBLE_EQ(rig.sim->clock(), 35);
    // A chapter past the list plays from the start.
    rig.sim->play(p.media[0].id, 7);
    EXPECT_DOUBLE_EQ(rig.sim->clock(), 0);
}

// A fake player's position does not move by itself, so the clock followed here comes from the
// simulator's own time: 3 s, held through a pause of 10 s, then 2 s more make 5.
TEST(DiscSimulator, SlideshowPausedResumesWhereItStood) {
    Project p;
    p.media.push_back(slideshow("Show", 10, 5));
    FakeRig rig(p);
    rig.sim->play(p.media[0].id, 0);
    rig.time.advance(3);
    EXPECT_NEAR(rig.sim->clock(), 3, 0.05);
    rig.sim->togglePause();
    rig.time.advance(10);
    EXPECT_NEAR(rig.sim->clock(), 3, 0.05);
    rig.sim->togglePause();
    rig.time.advance(2);
    EXPECT_NEAR(rig.sim->clock(), 5, 0.05);
    // It ends by its own clock.
    rig.time.advance(60);
    EXPECT_EQ(rig.sim->screen(), Screen::stopped());
}

TEST(DiscSimulator, PausedTitleResyncsItsSeparateSound) {
    Project p;
    p.media.push_back(video("Dub", 60));
    p.media[0].inPoint = 4;
    SoundTrack dub;
    dub.path = "/dub.m4a";
    p.media[0].soundTracks = {dub};
    FakeRig rig(p);
    // The sound is chosen before the title starts, because a choice takes effect at the next
    // start.
    rig.sim->perform(PlayTarget::sound(1));
    rig.sim->play(p.media[0].id, 0, 6);
    ASSERT_TRUE(rig.sound->loaded);
    // The separate sound file shares the title's file time: trim-in 4 plus start 6 gives 10 for
    // both. The title itself is muted so that the two are not heard together.
    EXPECT_DOUBLE_EQ(rig.sound->loaded->start, 10);
    EXPECT_TRUE(rig.title->muted);
    rig.title->at = 4 + 8;
    rig.time.advance(0.1);
    rig.sim->togglePause();
    EXPECT_TRUE(rig.sound->paused);
    rig.sound->at = 13.7; // drifted while paused
    rig.sim->togglePause();
    EXPECT_FALSE(rig.sound->paused);
    // Going on after a pause moves the sound to the title's place, 4 + 8 = 12, whatever position
    // it had reached.
    EXPECT_DOUBLE_EQ(rig.sound->at, 12);
}

// The pending timers hold callbacks into the simulator, and time outlives it. Destroying it also
// ends the players it was given, so from there on the test touches time alone.
TEST(DiscSimulator, CallbacksOutliveTheSimulatorHarmlessly) {
    Project p = twoTitles();
    p.menus[0].timeout = 2;
    FakeRig rig(p);
    rig.sim->insertDisc();
    rig.sim->enter();
    rig.sim.reset();
    // The activation, the time-out and the position clock find no simulator and do nothing.
    rig.time.advance(10);
    // A repeating timer stays in the fake time until cancelled, so a count of zero also shows that
    // the position clock was cancelled.
    EXPECT_EQ(rig.time.pending(), 0u);
}
