// The preview plays a project as its DVD plays: the real `tamber --build` makes the disc, libdvdnav
// plays it with a key script, and the simulator runs the same script; after every step both are
// at the same menu with the same button lit, or in the same title and chapter. The DVD's menus and
// titles are mapped back to the project's through the DVD author's own navigation plan.
#if TAMBER_HAVE_DVDNAV
#include "dvd/DVDNavHarness.h"
#include "dvd/DVDNavigation.h"
#include "model/ProjectFile.h"
#include "preview/SimulatorFakes.h"
#include "preview/SimulatorProjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tamber;
using namespace tamber::test;
using tamber::test::DVDNavHarness;
using tamber::test::DVDNavPlace;
namespace fs = std::filesystem;
using Domain = DVDNavPlace::Domain;

namespace {

// Where a viewer is, in the project's own terms.
struct Where {
    std::optional<UUID> menu;
    int button = 0; // 1-based, in a menu
    std::optional<UUID> media;
    int chapter = 0; // 1-based, in a title
    bool operator==(const Where&) const = default;
};

std::string describe(const Project& p, const Where& w) {
    if (const DiscMenu* m = p.menu(w.menu)) return "menu " + m->name + " button " + std::to_string(w.button);
    if (const MediaItem* i = p.mediaItem(w.media)) return "title " + i->name + " chapter " + std::to_string(w.chapter);
    return "nowhere";
}

std::string clip(const fs::path& file, int seconds) {
    const std::string d = std::to_string(seconds);
    const auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + d,
                           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + d, "-c:v", "libx264",
                           "-preset", "ultrafast", "-g", "12", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                           file.string()});
    EXPECT_EQ(made.status, 0) << made.err;
    return file.string();
}

// Titles A (10 s, chapters at 2 and 4, back to the last menu), B (3 s, next title), C (3 s, to
// "Main") and the slideshow S (three slides of 2 s, to "Main"); a playlist of C and A ending at
// "Second". "Main" has no default button and lists Play All (at the bottom) before the top-left
// button; "Second" has a default button, a way to "Shows" and a Resume button; "Shows" plays S
// by its button or by its time-out of 2 s.
struct AgreementDisc {
    TempDir dir;
    Project project;
    fs::path folder;
    std::string error;

    AgreementDisc() {
        Project& p = project;
        p.name = "Agreement";
        p.format = DiscFormat::dvd;
        p.standard = TVStandard::pal;
        p.aspect = AspectRatio::standard;
        p.twoPass = false;
        p.media.push_back(video("A", 10, clip(dir / "a.mp4", 10)));
        p.media.push_back(video("B", 3, clip(dir / "b.mp4", 3)));
        p.media.push_back(video("C", 3, clip(dir / "c.mp4", 3)));
        for (std::size_t i = 0; i < p.media.size(); ++i) p.media[i].info.audio = "AAC stereo";
        p.media.push_back(slideshow("S", 3, 2));
        for (std::size_t i = 0; i < 3; ++i) p.media[3].slideshow->slides[i].path = picture(i);
        p.media[0].chapters = {Chapter{UUID::random(), 2, "Two"}, Chapter{UUID::random(), 4, "Four"}};
        p.media[0].endAction = PlayTarget::lastMenu();
        p.media[1].endAction = PlayTarget::nextMedia();

        DiscMenu main = menuNamed("Main");
        DiscMenu second = menuNamed("Second");
        DiscMenu shows = menuNamed("Shows");
        p.media[3].endAction = PlayTarget::menu(main.id);
        Playlist list;
        list.name = "C then A";
        list.items = {p.media[2].id, p.media[0].id};
        list.endAction = PlayTarget::menu(second.id);
        p.playlists.push_back(list);
        p.media[2].endAction = PlayTarget::menu(main.id);

        addButton(main, {100, 400, 200, 50}, PlayTarget::playAll());
        addButton(main, {100, 100, 200, 50}, PlayTarget::media(p.media[0].id));
        addButton(main, {100, 200, 200, 50}, PlayTarget::chapter(p.media[0].id, 2));
        addButton(main, {100, 300, 200, 50}, PlayTarget::playlist(list.id));
        addButton(main, {400, 100, 200, 50}, PlayTarget::menu(second.id));
        addButton(second, {100, 100, 200, 50}, PlayTarget::media(p.media[1].id));
        addButton(second, {100, 200, 200, 50}, PlayTarget::media(p.media[2].id));
        addButton(second, {100, 300, 200, 50}, PlayTarget::menu(main.id));
        addButton(second, {400, 100, 200, 50}, PlayTarget::menu(shows.id));
        addButton(second, {400, 200, 200, 50}, PlayTarget::resume());
        second.defaultButton = second.buttons[1].id;
        addButton(shows, {100, 100, 200, 50}, PlayTarget::media(p.media[3].id));
        addButton(shows, {100, 200, 200, 50}, PlayTarget::menu(main.id));
        shows.timeout = 2;
        shows.timeoutTarget = PlayTarget::media(p.media[3].id);
        p.menus.push_back(main);
        p.menus.push_back(second);
        p.menus.push_back(shows);

        const fs::path file = dir / "Agreement" / "Agreement.tamber";
        fs::create_directories(file.parent_path());
        ProjectFile::write(p, file);
        const auto built = run({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", TAMBER_EXE, "--build", file.string(),
                                "--folder"});
        std::istringstream out(built.out);
        for (std::string line; std::getline(out, line);)
            if (line.starts_with("folder: ")) folder = line.substr(8);
        if (built.status != 0 || folder.empty()) error = built.out + built.err;
    }

    std::string picture(std::size_t i);
};

std::string AgreementDisc::picture(std::size_t i) {
    const fs::path file = dir / ("slide" + std::to_string(i) + ".png");
    const char* colours[] = {"red", "green", "blue"};
    const auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                           std::string("color=") + colours[i % 3] + ":size=320x240", "-frames:v", "1", file.string()});
    EXPECT_EQ(made.status, 0) << made.err;
    return file.string();
}

const AgreementDisc& agreementDisc() {
    static AgreementDisc disc;
    return disc;
}

class DVDSide {
public:
    DVDSide(const Project& p, const fs::path& folder) : project_(p), plan_(p), nav_(folder) {}

    void start() { nav_.playUntil([](const DVDNavPlace& at) { return at.domain == Domain::titleSetMenu ||
                                                                      at.domain == Domain::managerMenu ||
                                                                      at.domain == Domain::title; }, 10); }

    void step(const std::string& key) {
        if (key == "end" || key == "wait") {
            const DVDNavPlace from = nav_.place();
            nav_.playUntil([&](const DVDNavPlace& at) { return at.domain != from.domain || at.title != from.title; },
                           30);
        } else {
            nav_.keys(key);
        }
        nav_.play(0.5);
    }

    Where where() const {
        const DVDNavPlace& at = nav_.place();
        Where w;
        if (at.domain == Domain::title) {
            for (const auto& [id, number] : plan_.titleNumber)
                if (number == at.title) w.media = id;
            w.chapter = at.part;
            return w;
        }
        if (at.domain == Domain::titleSetMenu || at.domain == Domain::managerMenu) {
            for (const auto& [id, chain] : plan_.menuPGC)
                if (chain == at.chain) w.menu = id;
            w.button = nav_.highlighted();
        }
        return w;
    }

private:
    const Project& project_;
    DVDNavigation plan_;
    DVDNavHarness nav_;
};

class PreviewSide {
public:
    explicit PreviewSide(const Project& p) : rig_(p) {}

    void start() { rig_.sim->insertDisc(); }

    void step(const std::string& key) {
        DiscSimulator& s = *rig_.sim;
        if (key.starts_with("play ")) {
            play(std::stod(key.substr(5)));
        } else if (key == "end" && s.screen().kind == DiscSimulator::Screen::Kind::media &&
                   s.project().mediaItem(s.screen().id)->kind == MediaKind::slideshow) {
            play(s.project().mediaItem(s.screen().id)->duration() - s.clock() + 0.1);
        } else if (key == "wait") {
            play(s.project().menu(s.screen().id)->timeout + 0.1);
        } else if (key == "end") rig_.title->end();
        else if (key == "menu") s.menuKey();
        else if (key == "next") s.skip(true);
        else if (key == "previous") s.skip(false);
        else if (key == "up") s.press(Direction::up);
        else if (key == "down") s.press(Direction::down);
        else if (key == "left") s.press(Direction::left);
        else if (key == "right") s.press(Direction::right);
        else if (key == "enter") s.enter();
        else ADD_FAILURE() << "unknown key " << key;
        rig_.time.advance(0.3);
    }

    Where where() const {
        const DiscSimulator& s = *rig_.sim;
        Where w;
        if (s.screen().kind == DiscSimulator::Screen::Kind::menu) {
            w.menu = s.screen().id;
            const DiscMenu* menu = s.project().menu(w.menu);
            for (std::size_t i = 0; menu && i < menu->buttons.size(); ++i)
                if (s.selected() == menu->buttons[i].id) w.button = int(i) + 1;
        } else if (s.screen().kind == DiscSimulator::Screen::Kind::media) {
            w.media = s.screen().id;
            const std::vector<double> starts = s.project().mediaItem(w.media)->chapterTimes();
            for (std::size_t i = 0; i < starts.size(); ++i)
                if (starts[i] <= s.clock() + 0.05) w.chapter = int(i) + 1;
        }
        return w;
    }

private:
    // Time passes, and the title player's position with it while it plays.
    void play(double seconds) {
        for (double left = seconds; left > 1e-9; left -= 0.1) {
            const double step = std::min(0.1, left);
            if (rig_.title->loaded && !rig_.title->paused) rig_.title->at += step;
            rig_.time.advance(step);
        }
    }

    FakeRig rig_;
};

} // namespace

TEST(DVDAgreement, PreviewAndDiscMeetTheSamePlaces) {
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    const AgreementDisc& disc = agreementDisc();
    ASSERT_TRUE(disc.error.empty()) << disc.error;
    // Each key, and where it leads.
    const std::pair<const char*, const char*> script[] = {
        // Title A by its chapters, back to Main.
        {"enter", "title A chapter 1"}, {"next", "title A chapter 2"}, {"next", "title A chapter 3"},
        {"previous", "title A chapter 2"}, {"end", "menu Main button 2"},
        // Chapter 3 of A.
        {"down", "menu Main button 3"}, {"enter", "title A chapter 3"}, {"end", "menu Main button 2"},
        // Second with its default button; B, then C next, then Main by C's end action.
        {"right", "menu Main button 5"}, {"enter", "menu Second button 2"}, {"up", "menu Second button 1"},
        {"enter", "title B chapter 1"}, {"end", "title C chapter 1"}, {"end", "menu Main button 2"},
        // The playlist C, A, then its end action.
        {"down", "menu Main button 3"}, {"down", "menu Main button 4"}, {"enter", "title C chapter 1"},
        {"end", "title A chapter 1"}, {"next", "title A chapter 2"}, {"end", "menu Second button 2"},
        {"down", "menu Second button 3"}, {"enter", "menu Main button 2"},
        // Play All: A, B, C, S, then the last menu.
        {"down", "menu Main button 3"}, {"down", "menu Main button 4"}, {"down", "menu Main button 1"},
        {"enter", "title A chapter 1"}, {"end", "title B chapter 1"}, {"end", "title C chapter 1"},
        {"end", "title S chapter 1"}, {"end", "menu Main button 2"},
        // Previous more than 3 s into a chapter goes to the chapter before, as it does near the start.
        {"enter", "title A chapter 1"}, {"next", "title A chapter 2"}, {"next", "title A chapter 3"},
        {"play 4", "title A chapter 3"}, {"previous", "title A chapter 2"}, {"end", "menu Main button 2"},
        // Menu during a title started from Second shows the first menu; Resume there goes back.
        {"right", "menu Main button 5"}, {"enter", "menu Second button 2"}, {"up", "menu Second button 1"},
        {"enter", "title B chapter 1"}, {"menu", "menu Main button 2"}, {"right", "menu Main button 5"},
        {"enter", "menu Second button 2"}, {"right", "menu Second button 5"}, {"enter", "title B chapter 1"},
        {"end", "title C chapter 1"}, {"end", "menu Main button 2"},
        // Shows times out into the slideshow, whose slides are its chapters.
        {"right", "menu Main button 5"}, {"enter", "menu Second button 2"}, {"up", "menu Second button 1"},
        {"right", "menu Second button 4"}, {"enter", "menu Shows button 1"}, {"wait", "title S chapter 1"},
        {"next", "title S chapter 2"}, {"next", "title S chapter 3"}, {"end", "menu Main button 2"},
    };
    DVDSide dvd(disc.project, disc.folder);
    PreviewSide preview(disc.project);
    dvd.start();
    preview.start();
    ASSERT_EQ(describe(disc.project, dvd.where()), "menu Main button 2");
    EXPECT_EQ(describe(disc.project, preview.where()), "menu Main button 2");
    std::string done;
    for (const auto& [key, place] : script) {
        done += std::string(" ") + key;
        try {
            dvd.step(key);
        } catch (const std::exception& error) {
            FAIL() << error.what() << " after" << done;
        }
        preview.step(key);
        ASSERT_EQ(describe(disc.project, dvd.where()), place) << "the DVD after" << done;
        ASSERT_EQ(describe(disc.project, preview.where()), place) << "the preview after" << done;
    }
}
#endif
