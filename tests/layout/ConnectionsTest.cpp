/*
 * Builds small projects and checks the report of what leads where on the disc: a start block, then
 * groups for menus, titles and playlists, with a row for each way out. connections() makes the
 * groups, connectionProblems() counts what is wrong, and reachableMenuIDs() and exists() are
 * checked directly where a rule depends on them. A fault can sit on a row as its problem or on a
 * group as its note, where isError tells an error from a warning. Most tests find their group by
 * title through groupTitled().
 */
#include "layout/Connections.h"

#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamber {
namespace {

using test::dvdProject;
using test::video;

// As made here the menu has no buttons and no time-out, which is itself reported as an error.
// Tests about something else add a button or a time-out first.
DiscMenu menuNamed(const std::string& name) {
    DiscMenu menu;
    menu.name = name;
    return menu;
}

MenuButton buttonTo(const std::string& name, PlayTarget target) {
    MenuButton button;
    button.name = name;
    button.target = target;
    // The id belongs to no element of the menu; it is there so that a test can check which
    // elements a row selects.
    button.elementIDs = {UUID::random()};
    return button;
}

// Returns the first match, or null when no group has the title. The pointer leads into the given
// vector, so callers keep the groups in a variable, and names within a test's project should
// differ.
const ConnectionGroup* groupTitled(const std::vector<ConnectionGroup>& groups, const std::string& title) {
    for (const ConnectionGroup& group : groups)
        if (group.title == title) return &group;
    return nullptr;
}

TEST(Connections, EmptyProjectHasOnlyTheStartBlock) {
    Project project = dvdProject();
    auto groups = connections(project);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].kind, ConnectionGroup::Kind::start);
    EXPECT_EQ(groups[0].title, "Disc inserted");
    ASSERT_EQ(groups[0].rows.size(), 1u);
    EXPECT_EQ(groups[0].rows[0].label, "First Play");
    EXPECT_EQ(groups[0].rows[0].target, project.firstPlay.title(project));
    // The row holds a selection that selects nothing, while the group below has no selection at
    // all; the two are not the same.
    EXPECT_EQ(groups[0].rows[0].select, Selection::none());
    EXPECT_FALSE(groups[0].select);
    EXPECT_EQ(connectionProblems(project), 0);

    // A random id matches no title, so the first play now leads nowhere. This also shows that the
    // start block's row is counted among the problems.
    project.firstPlay = PlayTarget::media(UUID::random());
    EXPECT_EQ(connections(project)[0].rows[0].problem, "goes to something that is no longer there");
    EXPECT_EQ(connectionProblems(project), 1);
}

TEST(Connections, MenuThatCannotBeLeftIsAnErrorOnly) {
    Project project = dvdProject();
    project.menus.push_back(menuNamed("Main"));
    project.menus.push_back(menuNamed("Lost"));
    auto groups = connections(project);
    const ConnectionGroup* lost = groupTitled(groups, "Lost");
    ASSERT_TRUE(lost);
    // Nothing leads to "Lost" either, but a group has room for one note, and being unable to leave
    // the menu wins over being unreached.
    EXPECT_EQ(lost->note, "no buttons and no time-out: viewers cannot leave it");
    EXPECT_TRUE(lost->isError);
    EXPECT_EQ(lost->select, Selection::menu(project.menus[1].id));
}

TEST(Connections, ButtonToDeletedTitleIsCountedOnce) {
    Project project = dvdProject();
    DiscMenu main = menuNamed("Main");
    // The empty name makes the row fall back to the label "Button". The random id stands for a
    // title that has been deleted.
    main.buttons.push_back(buttonTo("", PlayTarget::media(UUID::random())));
    project.menus.push_back(main);
    auto groups = connections(project);
    const ConnectionGroup* menu = groupTitled(groups, "Main");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rows.size(), 1u);
    EXPECT_EQ(menu->rows[0].label, "Button");
    // A different random id is enough here, because the text for a missing target does not depend
    // on the id.
    EXPECT_EQ(menu->rows[0].target, PlayTarget::media(UUID::random()).title(project));
    EXPECT_EQ(menu->rows[0].problem, "goes to something that is no longer there");
    EXPECT_EQ(menu->rows[0].select, Selection::of(main.id, main.buttons[0].elementIDs));
    // The broken button is reported on its row alone. The menu gets no note, as it has a button
    // and is the first menu, so the total below is 1 and not 2.
    EXPECT_FALSE(menu->note);
    EXPECT_EQ(connectionProblems(project), 1);
}

TEST(Connections, FirstMenuIsAlwaysReachable) {
    Project project = dvdProject();
    MediaItem intro = video("Intro", 10);
    // First play goes to the intro and the intro stops, so no path from the start arrives at
    // "Main". It counts as reachable just because it is the first menu.
    intro.endAction = PlayTarget::stop();
    project.media.push_back(intro);
    project.firstPlay = PlayTarget::media(intro.id);
    DiscMenu main = menuNamed("Main");
    main.buttons.push_back(buttonTo("Play", PlayTarget::media(intro.id)));
    project.menus.push_back(main);
    EXPECT_TRUE(reachableMenuIDs(project).contains(main.id));
    auto groups = connections(project);
    EXPECT_FALSE(groupTitled(groups, "Main")->note);
}

TEST(Connections, MenuReachedOnlyThroughAPlaylistTitleIsUnreached) {
    Project project = dvdProject();
    DiscMenu main = menuNamed("Main");
    DiscMenu hidden = menuNamed("Hidden");
    // Gives "Hidden" a way out, so that being unreached is the one thing left to report about it.
    hidden.buttons.push_back(buttonTo("Back", PlayTarget::firstMenu()));
    MediaItem clip = video("Clip", 10);
    // This would lead to "Hidden" if the clip were played by itself. It is played from the list,
    // where the list's own end action applies, and that is to stop. Following the clip's end
    // action during the search would wrongly mark the menu as reached.
    clip.endAction = PlayTarget::menu(hidden.id);
    Playlist list;
    list.name = "List";
    list.items = {clip.id};
    list.endAction = PlayTarget::stop();
    main.buttons.push_back(buttonTo("List", PlayTarget::playlist(list.id)));
    project.menus.push_back(main);
    project.menus.push_back(hidden);
    project.media.push_back(clip);
    project.playlists.push_back(list);
    auto groups = connections(project);
    const ConnectionGroup* group = groupTitled(groups, "Hidden");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->note, "nothing leads to this menu");
    EXPECT_FALSE(group->isError);
}

TEST(Connections, ChapterPastTheLastStartIsGone) {
    Project project = dvdProject();
    MediaItem film = video("Film", 100, {30, 60});
    project.media.push_back(film);
    ASSERT_EQ(film.chapterTimes().size(), 3u);
    EXPECT_TRUE(exists(project, PlayTarget::chapter(film.id, 2)));
    // Marks at 30 and 60 s plus the start at 0 give three chapters with indices 0 to 2, so index 3
    // is the first that does not exist.
    EXPECT_FALSE(exists(project, PlayTarget::chapter(film.id, 3)));
    DiscMenu main = menuNamed("Main");
    main.buttons.push_back(buttonTo("Three", PlayTarget::chapter(film.id, 3)));
    project.menus.push_back(main);
    auto groups = connections(project);
    EXPECT_EQ(groupTitled(groups, "Main")->rows[0].problem, "goes to something that is no longer there");
    const ConnectionGroup* title = groupTitled(groups, "Film");
    ASSERT_EQ(title->rows.size(), 2u);
    EXPECT_EQ(title->rows[0].label, "Chapters");
    // For the "Chapters" row this is the number of chapters, not a place to go, and the row
    // selects nothing.
    EXPECT_EQ(title->rows[0].target, "3");
    EXPECT_FALSE(title->rows[0].select);
    EXPECT_EQ(title->rows[1].label, "At its end");
}

TEST(Connections, TimeoutLabels) {
    struct Case {
        // Whole seconds are cut, not rounded: 7.9 shows as 7 and 0.5 as 0. Infinity and 1e30 are
        // here because converting a double beyond an integer's range is undefined in C++; such
        // values must be printed without that step.
        double timeout;
        const char* label;
    } cases[] = {
        {30, "After 30 s with no press"},
        {7.9, "After 7 s with no press"},
        {0.5, "After 0 s with no press"},
        {std::numeric_limits<double>::infinity(), "After inf s with no press"},
        {1e30, "After 1e+30 s with no press"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Project project = dvdProject();
        DiscMenu main = menuNamed("Main");
        main.timeout = c.timeout;
        main.timeoutTarget = PlayTarget::playAll();
        project.menus.push_back(main);
        auto groups = connections(project);
        const ConnectionGroup* group = groupTitled(groups, "Main");
        ASSERT_EQ(group->rows.size(), 1u);
        EXPECT_EQ(group->rows[0].label, c.label);
        EXPECT_EQ(group->rows[0].target, "Play All");
        EXPECT_EQ(group->rows[0].select, Selection::menu(main.id));
        // The menu has no buttons, yet the time-out counts as a way to leave it, so there is no
        // note.
        EXPECT_FALSE(group->note);
    }
}

// A missing file is an error whether or not the title is played, and it wins over the note that
// nothing plays it. An empty path is not a missing file: such a title gets a note only when
// unplayed, and then as a warning. A slideshow has no path of its own, and its missing pictures
// give no note on the group.
TEST(Connections, MissingFileNotes) {
    struct Case {
        const char* name;
        bool slideshow;
        bool emptyPath;
        bool played;
        std::optional<std::string> note;
        bool error;
    } cases[] = {
        {"slideshow with gone pictures, played", true, true, true, std::nullopt, false},
        {"video without a path, played", false, true, true, std::nullopt, false},
        {"missing video, unplayed", false, false, false, "the file is missing", true},
        {"missing video, played", false, false, true, "the file is missing", true},
        {"video without a path, unplayed", false, true, false, "not on the disc: nothing plays it", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = dvdProject();
        MediaItem item = video("Item", 20);
        if (c.slideshow) {
            item.kind = MediaKind::slideshow;
            item.path.clear();
            Slideshow show;
            Slide slide;
            slide.path = "/nonexistent/slide.jpg";
            show.slides.push_back(slide);
            item.slideshow = show;
        }
        if (c.emptyPath) item.path.clear();
        project.media.push_back(item);
        // With a menu, only what something plays is on the disc.
        DiscMenu main = menuNamed("Main");
        // Stop lets the menu be left without playing the item, so the first play below alone
        // decides whether it is on the disc.
        main.buttons.push_back(buttonTo("Stop", PlayTarget::stop()));
        project.menus.push_back(main);
        if (c.played) project.firstPlay = PlayTarget::media(item.id);
        auto groups = connections(project);
        const ConnectionGroup* group = groupTitled(groups, "Item");
        ASSERT_TRUE(group);
        EXPECT_EQ(group->note, c.note);
        EXPECT_EQ(group->isError, c.error);
        EXPECT_EQ(group->select, Selection::media(item.id));
    }
}

TEST(Connections, Playlists) {
    Project project = dvdProject();
    MediaItem a = video("A", 10), b = video("B", 10);
    project.media.push_back(a);
    project.media.push_back(b);
    Playlist two;
    two.name = "Two";
    two.items = {a.id, b.id};
    Playlist none;
    none.name = "None";
    project.playlists.push_back(two);
    project.playlists.push_back(none);
    auto groups = connections(project);
    const ConnectionGroup* full = groupTitled(groups, "Two");
    // Two numbered rows for the items, counted from 1, and a last one for what follows the list.
    ASSERT_EQ(full->rows.size(), 3u);
    EXPECT_EQ(full->rows[0].label, "1.");
    EXPECT_EQ(full->rows[0].target, PlayTarget::media(a.id).title(project));
    EXPECT_EQ(full->rows[1].label, "2.");
    EXPECT_EQ(full->rows[2].label, "At its end");
    EXPECT_EQ(full->rows[2].select, Selection::playlist(two.id));
    EXPECT_FALSE(full->note);
    const ConnectionGroup* empty = groupTitled(groups, "None");
    // An empty list still has its end row, and the note marks it as an error.
    ASSERT_EQ(empty->rows.size(), 1u);
    EXPECT_EQ(empty->rows[0].label, "At its end");
    EXPECT_EQ(empty->note, "empty");
    EXPECT_TRUE(empty->isError);
}

TEST(Connections, WarningsCountLikeErrors) {
    Project project = dvdProject();
    DiscMenu main = menuNamed("Main");
    // Without a button "Main" would be reported as a menu that cannot be left and add a third
    // problem; the same goes for "Orphan" below.
    main.buttons.push_back(buttonTo("Home", PlayTarget::firstMenu()));
    DiscMenu orphan = menuNamed("Orphan");
    orphan.buttons.push_back(buttonTo("Home", PlayTarget::firstMenu()));
    project.menus.push_back(main);
    project.menus.push_back(orphan);
    MediaItem unplayed = video("Unplayed", 10);
    // With a path that names no file the title would be reported as an error; clearing it leaves
    // just the warning that nothing plays it.
    unplayed.path.clear();
    project.media.push_back(unplayed);
    // An orphan menu and a title nothing plays: two warnings.
    EXPECT_EQ(connectionProblems(project), 2);
    int flagged = 0;
    // hasProblem() adds 1 for a flagged group, so this count must agree with connectionProblems()
    // although both faults are warnings.
    for (const ConnectionGroup& group : connections(project)) flagged += group.hasProblem();
    EXPECT_EQ(flagged, 2);
}

} // namespace
} // namespace tamber
