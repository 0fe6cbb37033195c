/*
 * Checks the wording of the info bar's texts and tips without a window: each project is built in
 * memory, a selection is passed beside it, and the returned string is compared. A selection names
 * its target by id, so the ids of the local menus, elements and files still find their copies
 * inside the project. Times are arguments as well, so nothing here waits.
 */
#include "ui/main/InfoBarLogic.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamber::ui {
namespace {

using namespace std::chrono_literals;
constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

// The loop is capped at 30 s: a loopLength of 45 over a 45 s video reads as "30 s loop". The
// timeout of 30 is a separate value that happens to match.
TEST(InfoBarLogic, TheMenuExampleReadsAsWritten) {
    Project p = Project::newProject("Disc", DiscFormat::dvd, TVStandard::pal, false);
    DiscMenu menu;
    menu.name = "Main Menu";
    menu.loopLength = 45;
    menu.timeout = 30;
    menu.background = MenuBackground::video("/m/loop.mov", 0, 45);
    for (int i = 0; i < 4; ++i) menu.buttons.push_back(MenuButton{});
    p.menus.push_back(menu);
    EXPECT_EQ(InfoBarLogic::info(p, Selection::menu(menu.id)).toStdString(),
              "Main Menu · 4 buttons · motion menu, 30 s loop · First Menu · times out after 30 s");
}

TEST(InfoBarLogic, ThePhotoshopExampleReadsAsWritten) {
    Project p = Project::newProject("Disc", DiscFormat::dvd, TVStandard::pal, false);
    PhotoshopFile file;
    file.name = "Title";
    file.width = 1920;
    file.height = 1080;
    for (int i = 0; i < 6; ++i) {
        PhotoshopLayer layer;
        // The background layer is left out of the count, so six layers read as 5. The drop area at
        // index 3 is counted twice over, among the 5 layers and as the 1 drop area.
        layer.isBackground = i == 0;
        if (i == 3) layer.dropZone = true;
        file.layers.push_back(layer);
    }
    // photoshop is optional and needs a list before push_back can go through it.
    p.photoshop = CowList<PhotoshopFile>{};
    p.photoshop->push_back(file);
    EXPECT_EQ(InfoBarLogic::info(p, Selection::photoshop(file.id)).toStdString(),
              "Title · Photoshop 1920×1080 · 5 layers · 1 drop area");
}

TEST(InfoBarLogic, ElementsGoneReadZeroSelected) {
    Project p = Project::newProject("Disc", DiscFormat::dvd, TVStandard::pal, false);
    DiscMenu menu;
    menu.name = "Still";
    p.menus.push_back(menu);
    p.menus.push_back(DiscMenu{});
    // Neither random id belongs to an element of the menu, so the count is of elements found, 0,
    // and not of ids selected, 2.
    EXPECT_EQ(InfoBarLogic::info(p, Selection::of(menu.id, {UUID::random(), UUID::random()})).toStdString(),
              "Still · 0 buttons · still menu · First Menu · 0 elements selected");
}

TEST(InfoBarLogic, AGoneSelectionShowsTheProject) {
    Project p = Project::newProject("Disc", DiscFormat::dvd, TVStandard::pal, false);
    const QString project = InfoBarLogic::info(p, Selection::none());
    EXPECT_TRUE(project.startsWith("Disc · SD DVD 576i PAL · menus ")) << project.toStdString();
    EXPECT_TRUE(project.endsWith(" · 0 items, 0:00 · 0 menus")) << project.toStdString();
    // An id that no media item has gives the same text as no selection; without a project the text
    // is empty.
    EXPECT_EQ(InfoBarLogic::info(p, Selection::media(UUID::random())), project);
    EXPECT_EQ(InfoBarLogic::info(std::nullopt, Selection::none()), "");
}

// Converting a double that is not finite or out of range to an integer is undefined in C++, so
// these values need an answer of their own. whole() gives 0 for them and cuts 12.9 to 12;
// loopSeconds() keeps within 0 to 30, so 1e300 gives 30 and -1e300 gives 0, while nan counts as a
// full 30.
TEST(InfoBarLogic, NonFiniteNumbersReadAsNumbers) {
    struct Case {
        double value;
        long long whole, loop;
    } cases[] = {{nan, 0, 30}, {inf, 0, 30}, {-inf, 0, 0}, {1e300, 0, 30}, {-1e300, 0, 0}, {45, 45, 30}, {12.9, 12, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(InfoBarLogic::whole(c.value), c.whole) << c.value;
        EXPECT_EQ(InfoBarLogic::loopSeconds(c.value), c.loop) << c.value;
    }
    Project p = Project::newProject("Disc", DiscFormat::dvd, TVStandard::pal, false);
    DiscMenu menu;
    menu.name = "Odd";
    menu.timeout = inf;
    menu.loopLength = nan;
    menu.background = MenuBackground::video("/m/loop.mov", 0, 45);
    MenuElement element;
    element.name = "Box";
    // The same rules seen through the whole line: all four frame numbers read 0, the nan loop
    // reads 30 s, and the infinite timeout is still mentioned, as 0 s.
    element.frame = Rect{nan, -inf, 1e300, inf};
    menu.elements.push_back(element);
    p.menus.push_back(menu);
    EXPECT_EQ(InfoBarLogic::info(p, Selection::of(menu.id, {element.id})).toStdString(),
              "Odd · 0 buttons · motion menu, 30 s loop · First Menu · times out after 0 s · Box: 0×0 at 0, 0");
}

TEST(InfoBarLogic, AStatusShowsForEightSeconds) {
    const InfoBarLogic::TimePoint set{};
    EXPECT_TRUE(InfoBarLogic::statusShowing("Saved", set, set + 7900ms));
    // The end is exclusive: at exactly 8000 ms the status is gone. An empty status does not show
    // even within its time.
    EXPECT_FALSE(InfoBarLogic::statusShowing("Saved", set, set + 8000ms));
    EXPECT_FALSE(InfoBarLogic::statusShowing("", set, set + 1s));
    EXPECT_EQ(InfoBarLogic::importing(3), "Importing 3…");
    EXPECT_EQ(InfoBarLogic::importing(0), "");
}

TEST(InfoBarLogic, TipsUseLinuxWords) {
    Project p = Project::newProject("Disc", DiscFormat::dvd, TVStandard::pal, false);
    DiscMenu menu;
    p.menus.push_back(menu);
    const QString tip = InfoBarLogic::tip(InfoArea::viewer, p, Selection::menu(menu.id));
    for (const char* words : {"Shift- or Ctrl-click to add", "(Alt: no snapping)",
                              "Ctrl+C Ctrl+V copy and paste, Ctrl+D duplicate"})
        EXPECT_TRUE(tip.contains(words)) << words;
    EXPECT_EQ(InfoBarLogic::tip(InfoArea::none, p, Selection::none()), InfoBarLogic::tip(InfoArea::viewer, p, Selection::none()));
}

} // namespace
} // namespace tamber::ui
