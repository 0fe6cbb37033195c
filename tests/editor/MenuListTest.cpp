// The menu list in the editor: new menus from a look or laid out, video backgrounds probed on a
// worker, deleting with the chapter menus made from a menu, reordering, and one look on all.
#include "editor/MenuEditTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/MenuCommands.h"
#include "editor/MenuRemovalDetail.h"
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"
#include "layout/MenuTemplates.h"
#include "layout/TemplateRules.h"
#include "media/Tools.h"
#include "support/ThreadTimes.h"

#include <algorithm>
#include <set>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

using MenuListTest = MenuEditTest;

// Each case builds a film with four chapters, with or without a subtitle track, then makes the
// first menu from the Midnight look with extras added. The chapters bring one more menu and the
// subtitle track another, so the list ends with 3 or 2 menus. The empty name still gives three
// menus, but its expected status mentions no extras.
TEST_F(MenuListTest, FirstMenuFromALookBringsItsExtras) {
    struct Case {
        std::string title, name;
        bool subtitles;
        std::string status;
        size_t menus;
    };
    const Case cases[] = {
        {"chapters and streams", "Main", true, "Made Main in the Midnight template, with 2 more menus (Chapters, Audio & Subtitles).", 3},
        {"chapters only", "Main", false, "Made Main in the Midnight template, with 1 more menu (Chapters, Audio & Subtitles).", 2},
        {"a name every page starts with", "", true, "Made  in the Midnight template.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        MediaItem item = chapteredFilm("Film", 4);
        if (c.subtitles) item.subtitles.push_back(SubtitleTrack{});
        // Emptying the menu list here makes the next menu the first one again in each case, and
        // extras come only with a first menu.
        model->edit("Test Edit", [&](Project& p) {
            p.menus = {};
            p.media = {item};
        });
        expectUndoRestores([&] {
            // A failing ASSERT inside this lambda leaves only the lambda, not the test, so the
            // remaining cases still run.
            ASSERT_TRUE(model->menus().newMenu(c.name, MenuBackground{}, ButtonStyleChoice::preview, &look("Midnight"),
                                               MenuCommands::Extras::added));
            EXPECT_EQ(model->status(), c.status);
            ASSERT_EQ(project().menus.size(), c.menus);
            EXPECT_EQ(model->selection(), Selection::menu(project().menus.front().id));
            // The menu straight after the main one must be a chapter menu in every case, also when
            // the film has no subtitles.
            EXPECT_TRUE(project().menus[1].chaptersFrom.has_value());
            // The look's picture has to be written into the project's own assets folder, so this
            // test needs a project that has one.
            EXPECT_TRUE(fs::exists(*model->assetsFolder() / "Template Midnight 16x9.png"));
        });
    }
}

// Covers the links made when a project already has a menu: the new menu gets a way back to the
// first, and the first gets a button named after the new menu.
TEST_F(MenuListTest, SecondMenuIsTiedToTheFirstBothWays) {
    model->edit("Test Edit", [&](Project& p) { p.media = {film("One", 60), film("Two", 60)}; });
    ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::text));
    const UUID main = project().menus.front().id;
    EXPECT_TRUE(elementCalled(project().menus.front(), "Title"));
    // The title on the page is a fixed word and not the name passed to newMenu, which here is
    // "Main".
    EXPECT_EQ(elementCalled(project().menus.front(), "Title")->kind.textStyle()->string, "Menus");

    expectUndoRestores([&] {
        // With the line emptied first, the message checked at the end can only come from this
        // call.
        model->setStatus("");
        ASSERT_TRUE(model->menus().newMenu("Extras", MenuBackground{}, ButtonStyleChoice::text, &look("Midnight"),
                                           MenuCommands::Extras::added));
        ASSERT_EQ(project().menus.size(), 2u) << "extras come only with the first menu";
        const DiscMenu& extras = project().menus[1];
        const MenuButton* back = buttonCalled(extras, "\u25C0 Back");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->target, PlayTarget::menu(main));
        const MenuButton* to = buttonCalled(project().menus.front(), "Extras");
        ASSERT_TRUE(to);
        // Targets hold menu ids rather than list positions, so they stay right when menus are
        // reordered.
        EXPECT_EQ(to->target, PlayTarget::menu(extras.id));
        EXPECT_EQ(model->status(), "Made Extras in the Midnight template.");
    });
}

// The look is asked for, but this project was handed straight to the model and never saved. The
// menu must still be made, with a plain colour background instead of the template picture.
TEST_F(MenuListTest, UnsavedProjectIsLaidOutWithoutTheLook) {
    AppModel loose(AppModel::Setup{&prompter, clock.function(), recovery()});
    loose.setProject(Project::newProject("Loose", DiscFormat::dvd, TVStandard::pal, false));
    ASSERT_TRUE(loose.menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::text, &look("Midnight"),
                                      MenuCommands::Extras::added));
    ASSERT_EQ(loose.openProject()->menus.size(), 1u);
    EXPECT_TRUE(loose.openProject()->menus.front().background.isColor());
    // Searching backwards from position 0 can only match at the very start, so this says that the
    // status does not begin with "Made ".
    EXPECT_EQ(loose.status().rfind("Made ", 0), std::string::npos);

    // A model that was never given a project must refuse with false.
    AppModel closed(AppModel::Setup{&prompter, clock.function(), recovery()});
    EXPECT_FALSE(closed.menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::text));
}

TEST_F(MenuListTest, VideoBackgroundTakesTheProbedLength) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    // Makes a tiny test clip, 32 by 32 at two frames a second, so that even 95 seconds encode
    // quickly. The lambda returns a path, and ASSERT macros work only in functions returning void,
    // hence the EXPECT on ffmpeg's exit status.
    auto clip = [&](const std::string& name, int seconds) {
        const fs::path file = dir / name;
        const auto ran = run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                  "testsrc2=size=32x32:rate=2:duration=" + std::to_string(seconds), "-c:v", "mpeg4",
                                  "-y", file.string()});
        EXPECT_EQ(ran.status, 0) << ran.err;
        return file;
    };
    const fs::path broken = dir / "broken.mp4";
    put(broken, "not a video");
    struct Case {
        std::string title;
        fs::path file;
        double length;
    };
    // The three outcomes of probing: 12 s is taken as it is, 95 s is cut to 30, and a file that
    // can't be read gets 15. The unreadable file still becomes the background.
    const Case cases[] = {{"12 s", clip("twelve.mp4", 12), 12}, {"95 s", clip("long.mp4", 95), 30}, {"unreadable", broken, 15}};
    ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::none));
    const UUID main = project().menus.front().id;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        expectUndoRestores([&] {
            // Counted inside the lambda, just before the call, so the check at its end sees
            // exactly the one step that Step::own adds.
            const size_t steps = AppModelDetail::history(*model).size();
            model->menus().setVideoBackground(main, c.file, MenuCommands::Step::own);
            // The count must already be up when the call returns, before any result has arrived.
            // Otherwise a wait for zero could end before the work had begun.
            EXPECT_EQ(model->window().importing(), 1);
            // The end of the worker's probing is not yet the end of the import. The project may be
            // looked at only once the importing count is back at zero, which the next line waits
            // for.
            model->menus().waitForVideoBackgrounds();
            ASSERT_TRUE(settle([&] { return model->window().importing() == 0; }));
            const auto* video = project().menus.front().background.asVideo();
            ASSERT_TRUE(video);
            EXPECT_EQ(video->path, c.file.string());
            // The tolerance leaves room for the length a container reports, which need not be the
            // exact number of seconds asked for.
            EXPECT_NEAR(video->length, c.length, 0.1);
            EXPECT_NEAR(project().menus.front().loopLength, c.length, 0.1);
            EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
        });
    }

    // From the New Menu sheet: part of the step that made the menu.
    expectUndoRestores([&] {
        ASSERT_TRUE(model->menus().newMenu("Moving", MenuBackground{}, ButtonStyleChoice::none));
        // Taken after newMenu, so the step that made the menu is already in the count. With
        // Step::partOfLast the count must stay there, and one undo then removes the menu and its
        // video together.
        const size_t steps = AppModelDetail::history(*model).size();
        // A new menu is left selected, so the selection gives its id without searching the list.
        model->menus().setVideoBackground(*model->selectedMenuID(), broken, MenuCommands::Step::partOfLast);
        model->menus().waitForVideoBackgrounds();
        ASSERT_TRUE(settle([&] { return model->window().importing() == 0; }));
        EXPECT_TRUE(project().menus[1].background.isVideo());
        EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
    });

    // A menu deleted while its video was probed: the result is dropped.
    ASSERT_TRUE(model->menus().newMenu("Gone", MenuBackground{}, ButtonStyleChoice::none));
    const UUID gone = *model->selectedMenuID();
    model->menus().setVideoBackground(gone, broken, MenuCommands::Step::own);
    // The order matters: the menu has to go after the probe has started and before its result is
    // awaited, or the late result would still find its menu.
    model->menus().deleteMenu(gone);
    model->menus().waitForVideoBackgrounds();
    // The importing count must come down for a dropped result too, or the window would show an
    // import that never ends.
    ASSERT_TRUE(settle([&] { return model->window().importing() == 0; }));
    EXPECT_FALSE(project().menu(gone));
}

// Laying out the navigation row reads the background's first frame. With a frame grab that takes a
// second, the GUI thread must only ever find it in the cache.
TEST_F(MenuListTest, AVideoBackgroundsFrameIsGrabbedOffTheMainThread) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    const fs::path clip = dir / "loop.mp4";
    const auto made = run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=5:duration=3", "-c:v",
                           "mpeg4", "-y", clip.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const fs::path tools = dir / "tools";
    fs::create_directories(tools);
    put(tools / "ffmpeg", "#!/bin/sh\nsleep 1\nexec " + Tools::executable("ffmpeg").string() + " \"$@\"\n");
    // ffprobe is linked unchanged, so probing keeps its normal speed and only ffmpeg is slow.
    fs::create_symlink(Tools::executable("ffprobe"), tools / "ffprobe");
    // A file written as plain text has no execute permission. Adding it to the existing bits lets
    // the script be started as a program.
    fs::permissions(tools / "ffmpeg", fs::perms::owner_all, fs::perm_options::add);
    setenv("TAMBER_TOOLS", tools.c_str(), 1);
    // A shared_ptr runs its deleter even when it holds a null pointer, unlike a unique_ptr. The
    // variable is therefore unset on every way out, a failed ASSERT included, and later tests
    // don't get the slow tool.
    const std::shared_ptr<void> restore(nullptr, [](void*) { unsetenv("TAMBER_TOOLS"); });

    ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::none));
    // The menu was made with no buttons, so it gets one here to have a navigation row. It must be
    // there before the video is set, as laying out that row is what asks for the frame.
    model->edit("Test Edit", [&](Project& p) {
        MenuLayout::addNavButton(p.menus.front(), "Play All", PlayTarget::playAll(), p.designSize());
    });
    model->menus().setVideoBackground(project().menus.front().id, clip, MenuCommands::Step::own);
    // The main thread's own work and its waits in each turn, not the time other programs held the
    // processors: a grab on this thread would wait a second for the slow stand-in.
    std::chrono::nanoseconds longest{};
    // The condition itself runs one turn of the event loop and times it, so each call measures a
    // single turn and keeps the longest.
    ASSERT_TRUE(settle([&] {
        const auto start = test::ThreadTimes::now();
        QCoreApplication::processEvents();
        const test::ThreadSpan turn = test::between(start, test::ThreadTimes::now());
        // Time computing and time blocked are compared separately, not added. Waiting for a child
        // process shows up as blocked time, while decoding on this thread would show up as
        // processor time.
        longest = std::max({longest, turn.cpu, turn.blocked});
        return model->window().importing() == 0;
    }));
    EXPECT_TRUE(project().menus.front().background.isVideo());
    // Half of the script's one second: a grab on this thread would block for at least 1000 ms and
    // fail clearly, while ordinary work in a turn has 500 ms to spare.
    EXPECT_LT(longest, std::chrono::milliseconds(500));
}

// A main menu M with a "Chapters" button into a ring of chapter pages A1, B1, B2, C1 (made as
// the editor makes them), and a menu X with a lone word and a picture that lead into the ring.
struct Ring {
    Project project;
    UUID main, x;
    UUID a1, b1, b2, c1;
    UUID word, picture;

    Ring() {
        project = Project::newProject("Ring", DiscFormat::dvd, TVStandard::pal, false);
        MediaItem a = chapteredFilm("A", 4), b = chapteredFilm("B", 12), c = chapteredFilm("C", 4);
        project.media = {a, b, c};
        DiscMenu m = MenuTemplates::newMenu("Main");
        main = m.id;
        // Four chapters fit on one page and twelve need two, so films A, B and C give 1 + 2 + 1 =
        // 4 pages in that order. The indexes on the next line depend on this.
        std::vector<DiscMenu> pages = MenuTemplates::chapterMenus(project, m, {a.id, b.id, c.id}, nullptr);
        a1 = pages[0].id, b1 = pages[1].id, b2 = pages[2].id, c1 = pages[3].id;
        MenuLayout::addNavButton(m, "Chapters", PlayTarget::menu(a1), project.designSize());
        DiscMenu other = MenuTemplates::newMenu("X");
        x = other.id;
        MenuLayout::addNavButton(other, "Back", PlayTarget::menu(main), project.designSize());
        MenuLayout::addNavButton(other, "Film B", PlayTarget::menu(b1), project.designSize());
        // The element made for a navigation button carries the button's name. Its id is kept
        // because the name can no longer be used to find it once the button is gone.
        word = elementCalled(other, "Film B")->id;
        // No file exists at this path. The tests look only at the element and its button, not at
        // the picture.
        MenuElement image = MenuLayout::newElement("Still", ElementKind::image("/nonexistent/still.png"), {10, 10, 100, 60});
        picture = image.id;
        other.elements.push_back(image);
        other.buttons.push_back(MenuLayout::newButton("Still", image.id, PlayTarget::menu(c1)));
        // Menus are copied into the project, so each must have its buttons before this point. The
        // order becomes main, the four pages, then X.
        project.menus = {m};
        for (const DiscMenu& page : pages) project.menus.push_back(page);
        project.menus.push_back(other);
    }
    // The id must belong to a menu still in the project, as the result of the lookup is
    // dereferenced unchecked. Tests call this only for menus they have kept.
    const DiscMenu& menu(const UUID& id) const { return *project.menu(id); }
    // Arrows are found by the name of an element their button covers, not by the name of the
    // button. The result is empty when the page has no such arrow.
    std::optional<PlayTarget> arrowOf(const UUID& page, const std::string& name) const {
        const DiscMenu& m = menu(page);
        for (const MenuButton& button : m.buttons)
            for (const UUID& id : button.elementIDs)
                if (m.element(id) && m.element(id)->name == name) return button.target;
        return std::nullopt;
    }
};

// Links to a removed page move on to the next page that is left. Without A1, its neighbours C1 and
// B1 point at each other, and the main menu's "Chapters" button goes on to B1.
TEST(RemoveMenus, PartOfARingIsSkipped) {
    Ring ring;
    MenuCommands::removeMenus({ring.a1}, ring.project);
    EXPECT_FALSE(ring.project.menu(ring.a1));
    EXPECT_EQ(ring.arrowOf(ring.b1, "Previous Page"), PlayTarget::menu(ring.c1));
    EXPECT_EQ(ring.arrowOf(ring.c1, "Next Page"), PlayTarget::menu(ring.b1));
    EXPECT_EQ(buttonCalled(ring.menu(ring.main), "Chapters")->target, PlayTarget::menu(ring.b1));

    Ring middle;
    // Two neighbours go at once, so links must pass over both: A1's next runs B1, B2, C1, and C1's
    // previous runs B2, B1, A1. X's "Film B" pointed at B1 and follows the forward direction to
    // C1.
    MenuCommands::removeMenus({middle.b1, middle.b2}, middle.project);
    EXPECT_EQ(middle.arrowOf(middle.a1, "Next Page"), PlayTarget::menu(middle.c1));
    EXPECT_EQ(middle.arrowOf(middle.c1, "Previous Page"), PlayTarget::menu(middle.a1));
    EXPECT_EQ(buttonCalled(middle.menu(middle.x), "Film B")->target, PlayTarget::menu(middle.c1));
}

TEST(RemoveMenus, TheWholeRingTakesItsButtons) {
    Ring ring;
    // Copied as a number before the removal, since the element it is read from is moved by it.
    const double backX = elementCalled(ring.menu(ring.x), "Back")->frame.x;
    // With no page left in the ring, no link has anywhere to go, so buttons are removed instead of
    // redirected. Only the main menu and X remain.
    MenuCommands::removeMenus({ring.a1, ring.b1, ring.b2, ring.c1}, ring.project);
    ASSERT_EQ(ring.project.menus.size(), 2u);
    const DiscMenu& main = ring.menu(ring.main);
    EXPECT_FALSE(buttonCalled(main, "Chapters"));
    EXPECT_FALSE(elementCalled(main, "Chapters")) << "a lone word goes with its button";
    const DiscMenu& x = ring.menu(ring.x);
    EXPECT_FALSE(buttonCalled(x, "Film B"));
    EXPECT_FALSE(x.element(ring.word));
    EXPECT_NE(elementCalled(x, "Back")->frame.x, backX) << "the row is laid out again";
    EXPECT_FALSE(buttonCalled(x, "Still"));
    ASSERT_TRUE(x.element(ring.picture)) << "a picture stays a picture";
}

// A page that is not removed is returned at once, even if it has a link. A removed one is followed
// link by link: a to b to c gives c. The walk must end with no result when a link is missing or
// when it comes round again, as in a to b to a, where it would otherwise never stop.
TEST(RemoveMenus, FollowEndsOnARingOfRemovedPages) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random();
    struct Case {
        std::string title;
        UUID from;
        MenuRemoval::PageLinks links;
        std::unordered_set<UUID> removed;
        std::optional<UUID> result;
    };
    const Case cases[] = {
        {"nothing removed", a, {{a, b}}, {}, a},
        {"empty map", a, {}, {a}, std::nullopt},
        {"a chain", a, {{a, b}, {b, c}}, {a, b}, c},
        {"a ring of removed pages", a, {{a, b}, {b, a}}, {a, b}, std::nullopt},
        {"a page not removed", c, {{a, b}}, {a, b}, c},
    };
    // This c hides the UUID of the same name above, which is needed only while the table is built.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(MenuRemoval::follow(c.from, c.links, c.removed), c.result);
    }
}

TEST_F(MenuListTest, DeletingAParentTakesItsChapterMenus) {
    model->edit("Test Edit", [&](Project& p) { p.media = {chapteredFilm("Film", 12)}; });
    ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground{}, ButtonStyleChoice::text));
    const UUID main = project().menus.front().id;
    model->menus().setChapterMenus(main, {project().media.front().id});
    // Twelve chapters make two pages, which together with the main menu gives three. Those two
    // pages are the "2 chapter menus" in the status below.
    ASSERT_EQ(project().menus.size(), 3u);
    expectUndoRestores([&] {
        model->menus().deleteMenu(main);
        EXPECT_TRUE(project().menus.empty());
        EXPECT_EQ(model->selection(), Selection::none());
        EXPECT_EQ(model->status(), "Deleted Main and the 2 chapter menus made from it. Undo puts them back.");
    });

    // Neither making a menu without a look nor deleting one that has no chapter menus may touch
    // the status line, so this text has to survive both.
    model->setStatus("kept");
    ASSERT_TRUE(model->menus().newMenu("Plain", MenuBackground{}, ButtonStyleChoice::none));
    model->menus().deleteMenu(*model->selectedMenuID());
    EXPECT_EQ(model->status(), "kept");
    EXPECT_EQ(model->selection(), Selection::none());
}

TEST_F(MenuListTest, DeletingEndsTyping) {
    // Counts the calls that end text editing. It is declared before the model, which holds a
    // pointer to it, and so outlives it.
    struct Typing : ScriptedPrompter {
        int ended = 0;
        void endTextEditing() override { ++ended; }
    } typing;
    AppModel typed(AppModel::Setup{&typing, clock.function(), recovery()});
    Project p = Project::newProject("Typed", DiscFormat::dvd, TVStandard::pal, false);
    p.menus = {MenuTemplates::newMenu("Main")};
    typed.setProject(p);
    // The model works on its own project, but the menu ids are the same in p, so the local copy
    // can still name the menu to delete.
    typed.menus().deleteMenu(p.menus.front().id);
    EXPECT_EQ(typing.ended, 1);
    EXPECT_TRUE(typed.openProject()->menus.empty());
}

TEST_F(MenuListTest, MovingKeepsTheMainMenuFirst) {
    model->edit("Test Edit", [&](Project& p) {
        for (const char* name : {"M0", "M1", "M2", "M3", "M4"}) p.menus.push_back(MenuTemplates::newMenu(name));
    });
    struct Case {
        std::set<int> sources;
        int destination;
        std::vector<std::string> order;
    };
    // The destination is a gap in the list as it was before the move, so 5 means after the last of
    // five. The main menu is taken out of the sources and nothing lands before it: {2, 3} to 0
    // ends up behind M0, and {0, 2} to 1 moves only M2.
    const Case cases[] = {
        {{2, 3}, 0, {"M0", "M2", "M3", "M1", "M4"}},
        {{0}, 3, {"M0", "M1", "M2", "M3", "M4"}},
        {{0, 2}, 1, {"M0", "M2", "M1", "M3", "M4"}},
        {{1}, 5, {"M0", "M2", "M3", "M4", "M1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order[1]);
        // Each expected order starts from M0 to M4, so the table relies on the undo of the case
        // before. The flag after the lambda is false for {0} alone, the one move that changes
        // nothing.
        expectUndoRestores([&] {
            model->menus().moveMenus(c.sources, c.destination);
            std::vector<std::string> order;
            for (const DiscMenu& m : project().menus) order.push_back(m.name);
            EXPECT_EQ(order, c.order);
        }, c.sources != std::set<int>{0});
    }
}

TEST_F(MenuListTest, OneLookOnAllMenus) {
    ASSERT_TRUE(model->menus().newMenu("Main", MenuBackground::color({0.5, 0.1, 0.1, 1}), ButtonStyleChoice::none));
    const UUID main = project().menus.front().id;
    // With a single menu there is no other to restyle. The status is still set, with a count of 0,
    // but no undo step may be added.
    const size_t steps = AppModelDetail::history(*model).size();
    model->menus().useStyleOnAllMenus(main);
    EXPECT_EQ(model->status(), "0 menus now look like Main (Undo changes them back)");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);

    ASSERT_TRUE(model->menus().newMenu("Second", MenuBackground{}, ButtonStyleChoice::none));
    expectUndoRestores([&] {
        model->menus().useStyleOnAllMenus(main);
        EXPECT_EQ(model->status(), "1 menu now look like Main (Undo changes them back)");
        EXPECT_EQ(project().menus[1].background, project().menus[0].background);
    });
}

} // namespace
} // namespace tamber::test
