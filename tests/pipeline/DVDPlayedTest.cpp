// A finished DVD played through libdvdnav, as a Linux player meets it: moving menus keep
// playing, a time-out waits its loops, every button reaches its title or chapter, and titles
// return to their menu. Played from the disc folder and from the image alike.
#if TAMBER_HAVE_DVDNAV
#include "dvd/DVDNavHarness.h"
#include "encode/BuildContext.h"
#include "pipeline/BuildSequence.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tamber;
using tamber::test::DVDNavHarness;
using tamber::test::DVDNavPlace;
namespace fs = std::filesystem;

namespace {

using Domain = DVDNavPlace::Domain;

bool inMenu(const DVDNavPlace& p) {
    return p.domain == Domain::managerMenu || p.domain == Domain::titleSetMenu;
}

bool inTitle(const DVDNavPlace& p) {
    return p.domain == Domain::title;
}

std::string clip(const fs::path& out, const std::string& seconds) {
    auto made = test::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + seconds,
                           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + seconds, "-c:v",
                           "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                           out.string()});
    EXPECT_EQ(made.status, 0) << made.err;
    return out.string();
}

MediaItem title(const std::string& name, const std::string& path, double seconds) {
    MediaItem item;
    item.name = name;
    item.path = path;
    item.info.codec = "h264";
    item.info.width = 320;
    item.info.height = 240;
    item.info.fps = 25;
    item.info.duration = seconds;
    item.info.audio = "AAC stereo";
    return item;
}

void addButton(DiscMenu& menu, Rect frame, PlayTarget target) {
    MenuElement e;
    e.kind = ElementKind::shape(RGBA{1, 1, 1, 1}, 0);
    e.frame = frame;
    menu.elements.push_back(e);
    MenuButton b;
    b.elementIDs = {e.id};
    b.target = target;
    menu.buttons.push_back(b);
}

// Two titles (6 s with a chapter at 3 s, and 2 s) and two moving menus of 3 s: "Main" waits for
// the viewer with four buttons (title 1, its chapter 2, title 2, menu "Timed"); "Timed" plays
// title 2 after 7 s.
struct PlayedDisc {
    fs::path folder;
    fs::path image;

    // Built once for all the tests here; its folder and image are noted beside it.
    PlayedDisc() {
        std::istringstream made(test::readFile(test::sharedFixture("played-disc", make) / "made"));
        std::string line;
        if (std::getline(made, line)) folder = line;
        if (std::getline(made, line)) image = line;
    }

    static bool make(const fs::path& dir) {
        Project p;
        p.name = "Played";
        p.format = DiscFormat::dvd;
        p.standard = TVStandard::pal;
        p.aspect = AspectRatio::standard;
        p.twoPass = false;
        p.media.push_back(title("One", clip(dir / "one.mp4", "6"), 6));
        p.media[0].chapters.push_back(Chapter{UUID::random(), 3, "Middle"});
        p.media.push_back(title("Two", clip(dir / "two.mp4", "2"), 2));
        const std::string loop = clip(dir / "loop.mp4", "3");

        DiscMenu timed;
        timed.name = "Timed";
        timed.background = MenuBackground::video(loop, 0, 3);
        timed.loopLength = 3;
        timed.timeout = 7;
        timed.timeoutTarget = PlayTarget::media(p.media[1].id);
        addButton(timed, {100, 100, 300, 60}, PlayTarget::media(p.media[0].id));

        DiscMenu main;
        main.name = "Main";
        main.background = MenuBackground::video(loop, 0, 3);
        main.loopLength = 3;
        addButton(main, {100, 60, 300, 60}, PlayTarget::media(p.media[0].id));
        addButton(main, {100, 160, 300, 60}, PlayTarget::chapter(p.media[0].id, 1));
        addButton(main, {100, 260, 300, 60}, PlayTarget::media(p.media[1].id));
        addButton(main, {100, 360, 300, 60}, PlayTarget::menu(timed.id));
        p.menus.push_back(main);
        p.menus.push_back(timed);

        auto ctx = BuildSequence::context(p, dir / "Build", [](const std::string&) {}, [](const std::string&, double) {});
        const auto result = BuildSequence::run(*ctx, {}, {});
        test::writeFile(dir / "made", result.made.folder.string() + "\n" +
                                          result.image.value_or(fs::path()).string() + "\n");
        return true;
    }
};

const PlayedDisc& playedDisc() {
    static PlayedDisc disc;
    return disc;
}

bool haveTools() {
    return test::haveTool("ffmpeg");
}

// The disc folder and the image.
std::vector<fs::path> discs() {
    const PlayedDisc& d = playedDisc();
    return {d.folder, d.image};
}

// Plays from First Play into the first menu.
void toFirstMenu(DVDNavHarness& nav) {
    ASSERT_TRUE(nav.playUntil(inMenu, 5)) << "no menu within 5 s";
}

} // namespace

TEST(DVDPlayed, MovingMenuKeepsPlaying) {
    if (!haveTools()) GTEST_SKIP() << "needs ffmpeg";
    for (const fs::path& disc : discs()) {
        DVDNavHarness nav(disc);
        toFirstMenu(nav);
        const std::size_t from = nav.trail().size();
        const double start = nav.place().clock;
        ASSERT_TRUE(nav.play(10)) << disc;
        EXPECT_TRUE(inMenu(nav.place())) << disc;
        EXPECT_GE(nav.place().clock - start, 10) << disc;
        // Three or four loops of 3 s, each with its pictures advancing.
        EXPECT_GE(nav.restarts(from), 3) << disc;
        int advancing = 0;
        for (std::size_t i = from + 1; i < nav.trail().size(); ++i)
            advancing += nav.trail()[i].vobuStart > nav.trail()[i - 1].vobuStart;
        EXPECT_GE(advancing, 10 * 2 - 4) << disc;  // a VOBU every half second at most
    }
}

TEST(DVDPlayed, TimeOutWaitsItsLoops) {
    if (!haveTools()) GTEST_SKIP() << "needs ffmpeg";
    for (const fs::path& disc : discs()) {
        DVDNavHarness nav(disc);
        toFirstMenu(nav);
        const int main = nav.place().chain;
        nav.keys("button 4 enter");
        ASSERT_TRUE(nav.playUntil([main](const DVDNavPlace& p) { return inMenu(p) && p.chain != main; }, 2)) << disc;
        const std::size_t from = nav.trail().size() - 1;
        const double start = nav.place().clock;
        ASSERT_TRUE(nav.playUntil(inTitle, 20)) << disc;
        // ⌈7 / 3⌉ = 3 loops: two restarts, about 9 s, then title 2.
        EXPECT_EQ(nav.restarts(from), 2) << disc;
        EXPECT_NEAR(nav.place().clock - start, 9, 1) << disc;
        EXPECT_EQ(nav.place().title, 2) << disc;
    }
}

TEST(DVDPlayed, ButtonsReachTheirTitlesAndTitlesReturn) {
    if (!haveTools()) GTEST_SKIP() << "needs ffmpeg";
    struct Case {
        const char* keys;
        int title;
        int part;
        double time;
    } cases[] = {
        {"button 1 enter", 1, 1, 0},
        {"button 2 enter", 1, 2, 3},
        {"button 3 enter", 2, 1, 0},
        {"button 1 down down enter", 2, 1, 0},
    };
    for (const fs::path& disc : discs()) {
        for (const Case& c : cases) {
            DVDNavHarness nav(disc);
            toFirstMenu(nav);
            nav.keys(c.keys);
            ASSERT_TRUE(nav.playUntil(inTitle, 3)) << disc << " " << c.keys;
            EXPECT_EQ(nav.place().title, c.title) << disc << " " << c.keys;
            EXPECT_EQ(nav.place().part, c.part) << disc << " " << c.keys;
            EXPECT_NEAR(nav.place().time, c.time, 0.5) << disc << " " << c.keys;
            // The title plays to its end and returns to the menu it came from.
            EXPECT_TRUE(nav.playUntil(inMenu, 10)) << disc << " " << c.keys;
        }
    }
}

TEST(DVDPlayed, ArrowsMoveTheHighlight) {
    if (!haveTools()) GTEST_SKIP() << "needs ffmpeg";
    DVDNavHarness nav(playedDisc().folder);
    toFirstMenu(nav);
    nav.keys("button 1 down");
    EXPECT_EQ(nav.highlighted(), 2);
    nav.keys("down up");
    EXPECT_EQ(nav.highlighted(), 2);
    nav.up();
    EXPECT_EQ(nav.highlighted(), 1);
    nav.keys("left right");
    EXPECT_GE(nav.highlighted(), 1);
}
#endif
