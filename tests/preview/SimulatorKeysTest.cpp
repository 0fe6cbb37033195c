// Remote keys on the simulator: arrows, Enter and its delay, number keys, chapter skipping,
// sound and subtitle streams and the Blu-ray pop-up menu.
#include "preview/SimulatorFakes.h"
#include "preview/SimulatorProjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::test;
using Screen = DiscSimulator::Screen;

namespace {

// Menus "First" (one button) and "Second" with n buttons in a column, each to a title.
Project menusWithButtons(int n) {
    Project p;
    DiscMenu first = menuNamed("First");
    DiscMenu second = menuNamed("Second");
    // Button i leads to title i+1 and sits 80 higher than the one before: for n = 3 the tops are
    // at 500, 420 and 340, so buttons[2] is the top one on the screen.
    for (int i = 0; i < n; ++i) {
        p.media.push_back(video("T" + std::to_string(i + 1), 30));
        // Listed bottom-up: the list order is not the screen order.
        addButton(second, {100, 500.0 - 80 * i, 200, 40}, PlayTarget::media(p.media.back().id));
    }
    // Indexes the first title, so n must be at least 1.
    addButton(first, {100, 100, 200, 40}, PlayTarget::media(p.media[0].id));
    // The menus are copied into the project, so their buttons have to be added before this. The
    // tests rely on the order: menus[0] is "First", menus[1] is "Second".
    p.menus.push_back(first);
    p.menus.push_back(second);
    return p;
}

} // namespace

// The second Enter arrives 0.1 s into the flash, while the first is still waiting to be carried
// out, and must neither start the title again nor leave the button lit.
TEST(SimulatorKeys, EnterTwiceWithinTheFlashPerformsOnce) {
    Project p = menusWithButtons(2);
    p.media[1].endAction = PlayTarget::lastMenu();
    FakeRig rig(p);
    rig.sim->showMenu(p.menus[1].id);
    rig.sim->enter();
    EXPECT_TRUE(rig.sim->activated());
    rig.time.advance(0.1);
    rig.sim->enter();
    // Now 0.3 s after the first press and 0.2 s after the second: the flash has ended and the
    // title has started.
    rig.time.advance(0.2);
    EXPECT_FALSE(rig.sim->activated());
    EXPECT_EQ(rig.sim->screen().kind, Screen::Kind::media);
    // The screen would look the same after a double start; the load counter tells the two apart.
    EXPECT_EQ(rig.title->loads, 1);
}

// Enter leaves a delayed action behind. If changing the screen did not drop it, the title would
// start on top of the menu that the viewer had moved on to.
TEST(SimulatorKeys, LeavingTheMenuWithinTheFlashCancelsTheTarget) {
    Project p = menusWithButtons(2);
    FakeRig rig(p);
    rig.sim->showMenu(p.menus[1].id);
    rig.sim->enter();
    rig.time.advance(0.1);
    // Changes the screen at 0.1 s, before the flash has run out.
    rig.sim->perform(PlayTarget::firstMenu());
    EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[0].id));
    // A full second is well past the flash, so a target that was still pending would have been
    // performed by now.
    rig.time.advance(1);
    EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[0].id));
    EXPECT_FALSE(rig.sim->activated());
    EXPECT_EQ(rig.title->loads, 0);
}

// Number keys count from 1: key 3 means buttons[2]. With two buttons there is no third, and the
// key changes neither the highlight nor the screen.
TEST(SimulatorKeys, NumberKeyPicksByListOrder) {
    struct Case {
        int buttons;
        bool plays;
    } cases[] = {{2, false}, {5, true}};
    for (const Case& c : cases) {
        Project p = menusWithButtons(c.buttons);
        FakeRig rig(p);
        rig.sim->showMenu(p.menus[1].id);
        // Taken before the key press, so that the ignored key can be shown to leave the highlight
        // where it was.
        const auto lit = rig.sim->selected();
        rig.sim->number(3);
        if (!c.plays) {
            EXPECT_EQ(rig.sim->selected(), lit);
            EXPECT_FALSE(rig.sim->activated());
            continue;
        }
        EXPECT_EQ(rig.sim->selected(), p.menus[1].buttons[2].id);
        // A number key goes through the same flash as Enter: the button lights up at once and the
        // title follows after the delay.
        EXPECT_TRUE(rig.sim->activated());
        rig.time.advance(0.25);
        EXPECT_EQ(rig.sim->screen(), Screen::media(p.media[2].id));
    }
}

TEST(SimulatorKeys, ArrowsMoveFromTheFirstButton) {
    Project p = menusWithButtons(3);
    FakeRig rig(p);
    rig.sim->showMenu(p.menus[1].id);
    // The top button (listed last) is lit.
    EXPECT_EQ(rig.sim->selected(), p.menus[1].buttons[2].id);
    // The highlight now names a button this menu does not have. The arrow then counts from the
    // menu's first lit button, the one at 340, and down leads to the one at 420, buttons[1].
    rig.sim->setSelected(p.menus[0].buttons[0].id); // a button of another menu
    rig.sim->press(Direction::down);
    EXPECT_EQ(rig.sim->selected(), p.menus[1].buttons[1].id);
    // A lone button has no neighbour: the highlight stays.
    rig.sim->showMenu(p.menus[0].id);
    rig.sim->press(Direction::up);
    EXPECT_EQ(rig.sim->selected(), p.menus[0].buttons[0].id);
}

TEST(SimulatorKeys, SkipBetweenChapters) {
    // Going back leads to the chapter before the current one, however far in the clock is: 150
    // lies in the chapter from 120, so it goes to 60, and 63.1 lies in the one from 60, so it goes
    // to 0. Just before a mark the chapter counts as reached: forward from 59.96 gives 120, not
    // 60.
    struct Case {
        bool forward;
        double clock;
        // The clock expected after the skip.
        double from;
    } cases[] = {
        {false, 62.9, 0}, {false, 63.1, 0}, {false, 119, 0}, {false, 150, 60}, {false, 59.96, 0}, {false, 2, 0},
        {true, 10, 60},   {true, 59.96, 120},
    };
    Project p;
    p.media.push_back(video("Film", 180));
    // The title's start is a chapter of its own without being listed, so these two marks make
    // three chapters: 0, 60 and 120.
    p.media[0].chapters = {Chapter{UUID::random(), 60, ""}, Chapter{UUID::random(), 120, ""}};
    for (const Case& c : cases) {
        FakeRig rig(p);
        rig.sim->play(p.media[0].id, 0, c.clock);
        rig.sim->skip(c.forward);
        EXPECT_EQ(rig.sim->screen(), Screen::media(p.media[0].id));
        EXPECT_DOUBLE_EQ(rig.sim->clock(), c.from) << c.forward << " " << c.clock;
    }
}

// What follows depends on how the title was started: a playlist and Play All go on to the next
// title, while a title started by itself goes back to the menu it came from.
TEST(SimulatorKeys, SkipPastTheLastChapterEndsTheTitle) {
    Project p = menusWithButtons(2);
    // One mark makes two chapters. The first skip goes to 10 s, and the second finds no chapter
    // left and ends the title.
    p.media[0].chapters = {Chapter{UUID::random(), 10, ""}};
    Playlist list;
    list.items = {p.media[0].id, p.media[1].id};
    p.playlists.push_back(list);
    struct Case {
        PlayTarget start;
        Screen after;
    } cases[] = {
        {PlayTarget::playlist(list.id), Screen::media(p.media[1].id)},
        {PlayTarget::playAll(), Screen::media(p.media[1].id)},
        {PlayTarget::media(p.media[0].id), Screen::menu(p.menus[1].id)},
    };
    for (const Case& c : cases) {
        FakeRig rig(p);
        // Shown before the start so that there is a menu to return to; the third case expects this
        // one and not the first menu.
        rig.sim->showMenu(p.menus[1].id);
        rig.sim->perform(c.start);
        rig.sim->skip(true);
        rig.sim->skip(true);
        EXPECT_EQ(rig.sim->screen(), c.after) << c.start.caseName();
    }
    // In a menu there is no title to skip in, and the key leaves the screen alone.
    FakeRig rig(p);
    rig.sim->showMenu(p.menus[1].id);
    rig.sim->skip(true);
    EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[1].id));
}

TEST(SimulatorStreams, AudioKeyCycles) {
    Project p;
    p.media.push_back(video("Film", 60));
    // Language of the picture file's own sound, which counts as track 1 of 2 and plays as stream
    // 0.
    p.media[0].language = "de";
    SoundTrack english;
    english.stream = 1;
    p.media[0].soundTracks = {english};
    FakeRig rig(p);
    rig.sim->play(p.media[0].id, 0);
    EXPECT_EQ(rig.title->stream, 0);
    const char* expected[] = {"Sound 2/2: English", "Sound 1/2: German", "Sound 2/2: English"};
    const int streams[] = {1, 0, 1};
    // The third press shows the wrap: after the last track comes the first, and then the second
    // again.
    for (int i = 0; i < 3; ++i) {
        rig.sim->audioKey();
        EXPECT_EQ(rig.sim->message(), expected[i]);
        EXPECT_EQ(rig.title->stream, streams[i]);
    }
}

TEST(SimulatorStreams, SubtitleKeyCycles) {
    TempDir dir;
    // One cue, from 1 s to 4 s.
    writeFile(dir / "a.srt", "1\n00:00:01,000 --> 00:00:04,000\nHello\n\n");
    Project p;
    p.media.push_back(video("Film", 60));
    SubtitleTrack en, fr;
    en.path = (dir / "a.srt").string();
    fr.path = en.path;
    fr.language = "fr";
    p.media[0].subtitles = {en, fr};
    p.media.push_back(video("Bare", 60));
    FakeRig rig(p);
    rig.sim->play(p.media[0].id, 0);
    // Playback begins with subtitles off, so the first press picks track 1. Off is a stop of its
    // own after the last track.
    const char* expected[] = {"Subtitles 1/2: English", "Subtitles 2/2: French", "Subtitles Off"};
    for (const char* e : expected) {
        rig.sim->subtitleKey();
        EXPECT_EQ(rig.sim->message(), e);
    }
    // A title without tracks has nothing to cycle through, and the key just says so.
    rig.sim->play(p.media[1].id, 0);
    rig.sim->subtitleKey();
    EXPECT_EQ(rig.sim->message(), "No subtitles");
}

// A forced track is drawn while subtitles count as off, whereas a shownAtStart track is really
// switched on until the viewer decides otherwise.
TEST(SimulatorStreams, ForcedAndShownAtStart) {
    TempDir dir;
    writeFile(dir / "a.srt", "1\n00:00:01,000 --> 00:00:04,000\nHello\n\n");
    Project p;
    p.media.push_back(video("Forced", 60));
    SubtitleTrack forced;
    forced.path = (dir / "a.srt").string();
    forced.forced = true;
    forced.colour = SubtitleColour::cyan;
    p.media[0].subtitles = {forced};
    p.media.push_back(video("Shown", 60));
    // Copied from the forced track, so both titles show the same cue file and differ in the two
    // flags alone.
    SubtitleTrack shown = forced;
    shown.forced = false;
    shown.shownAtStart = true;
    p.media[1].subtitles = {shown};
    FakeRig rig(p);

    // Starts at 2 s, inside the cue from 1 s to 4 s, so there are words to look at without moving
    // the clock.
    rig.sim->play(p.media[0].id, 0, 2);
    EXPECT_FALSE(rig.sim->subtitles());
    ASSERT_EQ(rig.sim->subtitleLines().size(), 1u);
    EXPECT_EQ(rig.sim->subtitleLines()[0][0].text, "Hello");
    EXPECT_EQ(rig.sim->subtitleLook().colour, SubtitleColour::cyan);

    rig.sim->play(p.media[1].id, 0, 2);
    // Holds the index of the track, counted from 0, and not a yes or no: 0 here means the first
    // track is on.
    EXPECT_EQ(rig.sim->subtitles(), 0);
    // Once the viewer chose off, a shownAtStart track stays off; a number the title lacks is off.
    rig.sim->perform(PlayTarget::subtitles(-1));
    rig.sim->play(p.media[1].id, 0, 2);
    EXPECT_FALSE(rig.sim->subtitles());
    EXPECT_TRUE(rig.sim->subtitleLines().empty());
    // The title has one track, so number 3 does not exist.
    rig.sim->perform(PlayTarget::subtitles(3));
    rig.sim->play(p.media[1].id, 0, 2);
    EXPECT_FALSE(rig.sim->subtitles());
}

// The format is asked as well as the project's flag: on a DVD the flag is set and the pop-up still
// stays shut, with a message of its own.
TEST(SimulatorStreams, PopUpKeyOnEachKindOfDisc) {
    struct Case {
        DiscFormat format;
        bool flag;
        const char* message;
        bool opens;
    } cases[] = {
        {DiscFormat::dvd, true, "Pop-up menus are a Blu-ray feature", false},
        {DiscFormat::bluray, false, "This title has no pop-up menu", false},
        {DiscFormat::bluray, true, "Film — chapter 1", true},
    };
    for (const Case& c : cases) {
        Project p = menusWithButtons(1);
        p.format = c.format;
        p.popUpMenu = c.flag;
        p.media[0].name = "Film";
        FakeRig rig(p);
        rig.sim->showMenu(p.menus[0].id);
        rig.sim->popUpKey();
        // Holds for all three cases: over a menu the key opens nothing, even where the same disc
        // allows it during a title.
        EXPECT_FALSE(rig.sim->popUp());
        rig.sim->play(p.media[0].id, 0);
        rig.sim->popUpKey();
        EXPECT_EQ(rig.sim->message(), c.message);
        EXPECT_EQ(rig.sim->popUp(), c.opens);
        if (!c.opens) continue;
        const auto entries = rig.sim->popUpEntries();
        // The title has no marks, no added sound and no subtitles, so the menu is the one thing
        // left to offer.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].label, "Menu");
        // Picks the first entry. It acts at once, without the flash of a menu button, so the clock
        // is not advanced here.
        rig.sim->number(1);
        EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[0].id));
    }
}

TEST(SimulatorStreams, PopUpGridMoves) {
    Project p;
    p.format = DiscFormat::bluray;
    p.media.push_back(video("Film", 600));
    for (int i = 1; i <= 6; ++i) p.media[0].chapters.push_back(Chapter{UUID::random(), 60.0 * i, ""});
    FakeRig rig(p);
    rig.sim->play(p.media[0].id, 0);
    // The start of the title and six marks; with no menus in the project there is no "Menu" entry.
    ASSERT_EQ(rig.sim->popUpEntries().size(), 7u);
    rig.sim->popUpKey();
    // The seven entries stand in rows of four: 0 to 3 above 4 to 6. Left and right stop at the
    // ends of a row (3 right stays 3, 4 left stays 4), and down from the lower row lands on the
    // last entry (5 down gives 6).
    struct Case {
        int from;
        Direction direction;
        int to;
    } cases[] = {
        {2, Direction::down, 6}, {5, Direction::down, 6}, {3, Direction::right, 3},
        {4, Direction::left, 4}, {2, Direction::up, 2},   {6, Direction::up, 2},
        {5, Direction::right, 6}, {6, Direction::right, 6},
    };
    for (const Case& c : cases) {
        // The cases share one open pop-up, so each sets its own starting place.
        rig.sim->setPopUpSelected(c.from);
        rig.sim->press(c.direction);
        EXPECT_EQ(rig.sim->popUpSelected(), c.to) << c.from << " " << int(c.direction);
    }
    // Key 3 is entry index 2, the mark at 120 s; choosing it closes the pop-up and moves the
    // clock.
    rig.sim->number(3);
    EXPECT_FALSE(rig.sim->popUp());
    EXPECT_DOUBLE_EQ(rig.sim->clock(), 120);
}

TEST(SimulatorStreams, PopUpChapterNamesOfATrimmedTitle) {
    Project p;
    p.format = DiscFormat::bluray;
    p.media.push_back(video("Film", 300));
    // Marks are kept in the file's time, while labels count from the in point: 70 - 10 gives 1:00
    // and 130 - 10 gives 2:00.
    p.media[0].inPoint = 10;
    p.media[0].chapters = {Chapter{UUID::random(), 70, "Finale"}, Chapter{UUID::random(), 130, "Chapter 3"}};
    FakeRig rig(p);
    rig.sim->play(p.media[0].id, 0);
    const auto entries = rig.sim->popUpEntries();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0].label, "1  0:00");
    EXPECT_EQ(entries[1].label, "2  Finale  1:00");
    // The stored name "Chapter 3" says no more than the number does, so it is left out, unlike
    // "Finale".
    EXPECT_EQ(entries[2].label, "3  2:00");
}

TEST(SimulatorStreams, PopUpStreamEntries) {
    Project p;
    p.format = DiscFormat::bluray;
    p.media.push_back(video("Film", 60));
    SoundTrack fr;
    fr.language = "fr";
    fr.commentary = true;
    p.media[0].soundTracks = {fr};
    SubtitleTrack sub;
    sub.path = "/missing.srt";
    sub.language = "de";
    p.media[0].subtitles = {sub};
    p.menus.push_back(menuNamed("Main"));
    FakeRig rig(p);
    rig.sim->play(p.media[0].id, 0);
    std::vector<std::string> labels;
    for (const auto& e : rig.sim->popUpEntries()) labels.push_back(e.label);
    // The order matters, since number keys pick by it: the menu, the sounds with the title's own
    // first, then off, then the subtitle tracks. A title without marks gets no chapter entries.
    EXPECT_EQ(labels, (std::vector<std::string>{"Menu", "Sound: English", "Sound: French commentary", "Subtitles Off",
                                                "Subtitles: German"}));
    rig.sim->popUpKey();
    // The fifth entry is the first subtitle track, hence index 0 below.
    rig.sim->number(5);
    EXPECT_EQ(rig.sim->subtitles(), 0);
    EXPECT_EQ(rig.sim->message(), "Subtitles: German");
    EXPECT_TRUE(rig.sim->subtitleLines().empty()); // the file is missing: no cues, nothing said
}

// As on the disc: Menu during a title shows the first menu, whichever menu started the title,
// and remembers the title for Resume; a title's end action still goes back to its own menu.
TEST(SimulatorKeys, MenuDuringATitleShowsTheFirstMenu) {
    Project p = menusWithButtons(2);
    // The second title alone is played to its end here, so it gets the end action.
    p.media[1].endAction = PlayTarget::lastMenu();
    FakeRig rig(p);
    rig.sim->showMenu(p.menus[1].id);
    // Starts the first title from "Second", so that the menu which started it and the first menu
    // are different ones.
    rig.sim->number(1);
    rig.time.advance(0.3);
    ASSERT_EQ(rig.sim->screen(), Screen::media(p.media[0].id));
    rig.sim->menuKey();
    EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[0].id));
    ASSERT_TRUE(rig.sim->resumePoint());
    EXPECT_EQ(rig.sim->resumePoint()->media, p.media[0].id);
    // Makes "Second" the last menu again, since the menu key has just shown "First".
    rig.sim->showMenu(p.menus[1].id);
    rig.sim->number(2);
    rig.time.advance(0.3);
    ASSERT_EQ(rig.sim->screen(), Screen::media(p.media[1].id));
    rig.title->end();
    EXPECT_EQ(rig.sim->screen(), Screen::menu(p.menus[1].id));
}
