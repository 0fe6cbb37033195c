/*
 * Checks how analysed title and menu streams become DVD title sets: cells, programs, command
 * chains, attributes and the files on disc. A test fills the Writer's project, calls make() to
 * create the streams, navigation and build context, then calls write() and inspects the returned
 * sets. The project has to be complete before make(), which derives the inputs from it. Log lines
 * and progress fractions are collected in the fixture along the way. Expected positions follow
 * from the synthetic streams, where each VOBU lasts half a second and takes three packs.
 */
#include "dvd/TitleSetWriter.h"

#include "outcome/BuildError.h"
#include "DVDTestHelpers.h"
#include "SyntheticPS.h"
#include "dvd/VOBAnalysis.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

MediaItem video(const std::string& name, double seconds, std::vector<double> chapters = {}) {
    MediaItem item;
    item.name = name;
    item.info.duration = seconds;
    for (double t : chapters) item.chapters.push_back(Chapter{UUID::random(), t, ""});
    return item;
}

// A project whose titles are synthetic half-second-VOBU streams, written without menus unless
// the test adds some (each menu gets a short stream of its own, no highlight).
struct Writer {
    TempDir dir;
    Project project;
    std::vector<std::string> log;
    std::vector<double> fractions;
    std::unique_ptr<BuildContext> ctx;
    std::shared_ptr<DVDNavigation> nav;

    Writer() {
        project.format = DiscFormat::dvd;
        project.standard = TVStandard::pal;
        project.aspect = AspectRatio::standard;
    }

    // Builds the inputs from the project as it stands now, one stream per media item and per menu,
    // in project order. The context belongs to the fixture, so a test can still cancel it after
    // the writer exists, and its callbacks point back into the fixture, which therefore must stay
    // in place.
    std::unique_ptr<TitleSetWriter> make() {
        fs::create_directories(dir / "VIDEO_TS");
        ctx = std::make_unique<BuildContext>(project, dir.path(), dir.path(),
                                             [this](const std::string& l) { log.push_back(l); },
                                             [this](const std::string& stage, double f) {
                                                 EXPECT_EQ(stage, "Writing the DVD files");
                                                 fractions.push_back(f);
                                             });
        nav = std::make_shared<DVDNavigation>(project);
        TitleSetWriter::Inputs in;
        in.sets = project.titleSets();
        in.videoTS = dir / "VIDEO_TS";
        for (std::size_t i = 0; i < project.media.size(); ++i) {
            auto file = dir / ("title" + std::to_string(i) + ".vob");
            // Two VOBUs per second, and at least one so that an item of no length still has a
            // stream to analyse. A 10-second video gets 20 VOBUs, or 60 packs.
            writePacks(file, halfSecondVOBUs(std::max(1, int(project.media[i].duration() * 2))));
            in.titles.push_back(MPEGPS::analyze(file, 1, 3600));
        }
        for (std::size_t i = 0; i < project.menus.size(); ++i) {
            auto file = dir / ("menu" + std::to_string(i) + ".vob");
            writePacks(file, halfSecondVOBUs(2));
            // Menus get running VOB numbers from 1, whereas every title stream above is number 1.
            // 3600 ticks of the 90 kHz clock are one PAL frame.
            in.menus.push_back(MPEGPS::analyze(file, int(i) + 1, 3600));
            // The highlight list runs parallel to the menu list, so a menu without a highlight
            // needs an empty entry too.
            in.highlights.push_back(std::nullopt);
        }
        in.menuAttrs.pal = true;
        in.menuAttrs.titleSounds = {{"en", false}};
        return std::make_unique<TitleSetWriter>(*ctx, nav, std::move(in));
    }
};

} // namespace

TEST(TitleSetWriter, MenuPostCommands) {
    Project p;
    DiscMenu m;
    m.timeoutTarget = PlayTarget::playAll();
    p.menus.push_back(m);
    DVDNavigation nav(p);
    const DVDCommand next = nav.fromMenu(PlayTarget::playAll());

    DVDProgram pre;
    EXPECT_EQ(menuPost(m, true, nav, pre), DVDProgram{});
    m.timeout = 300;
    // With the second argument true there is no counting: the post-commands hold just the time-out
    // target, and the pre-commands stay untouched.
    EXPECT_EQ(menuPost(m, true, nav, pre), DVDProgram{next});
    EXPECT_TRUE(pre.empty());

    struct Case {
        double timeout, loop;
        int loops;
    };
    // 45 s in loops of 20 s is 2.25, rounded up to 3 passes. A length of 0 counts as one second,
    // giving 45, and a wait of half a second still takes one pass. The 50 s loop expects 2, where
    // rounding 0.9 up would give 1, so the count is not a plain division.
    for (auto c : {Case{45, 20, 3}, Case{45, 0, 45}, Case{45, 50, 2}, Case{0.5, 15, 1}}) {
        m.timeout = c.timeout;
        m.loopLength = c.loop;
        DVDProgram menuPre = {DVDCmd::nop};
        EXPECT_EQ(menuPost(m, false, nav, menuPre),
                  (DVDProgram{DVDCmd::add(4, 1), DVDCmd::ifGotoAtLeast(4, c.loops, 4), DVDCmd::linkFirstCell, next}))
            << c.timeout << " " << c.loop;
        // The reset is appended behind what the pre-commands already hold. Linking to a cell does
        // not run the pre-commands again, so the count survives the loop but starts from zero
        // whenever the menu is entered.
        EXPECT_EQ(menuPre, (DVDProgram{DVDCmd::nop, DVDCmd::set(4, 0)}));
    }
    m.timeout = 0;
    EXPECT_EQ(menuPost(m, false, nav, pre), DVDProgram{DVDCmd::linkFirstCell});

    // Numbers that are not numbers: no time-out, and the usual loop length.
    m.timeout = std::nan("");
    EXPECT_EQ(menuPost(m, false, nav, pre), DVDProgram{DVDCmd::linkFirstCell});
    EXPECT_EQ(menuPost(m, true, nav, pre), DVDProgram{});
    m.timeout = 45;
    m.loopLength = std::numeric_limits<double>::infinity();
    EXPECT_EQ(menuPost(m, false, nav, pre)[1], DVDCmd::ifGotoAtLeast(4, 3, 4));
    // The count is compared as a 16-bit number, so 10^12 passes are held at 65535 instead of
    // wrapping to a small value.
    m.timeout = 1e12;
    m.loopLength = 1;
    EXPECT_EQ(menuPost(m, false, nav, pre)[1], DVDCmd::ifGotoAtLeast(4, 65535, 4));
}

TEST(TitleSetWriter, TitleAttributes) {
    Writer w;
    auto first = video("A", 2), second = video("B", 2);
    first.language = "fr";
    SoundTrack de, es, it;
    de.language = "de";
    de.commentary = true;
    es.language = "es";
    it.language = "it";
    first.soundTracks = {de};
    second.soundTracks = {es, it};
    SubtitleTrack nl, sv;
    nl.language = "nl";
    sv.language = "sv";
    sv.forced = true;
    second.subtitles = {nl, sv};
    MediaItem show;
    show.kind = MediaKind::slideshow;
    // The slideshow comes first on purpose: it must not settle the language of the first sound
    // stream for the titles behind it.
    w.project.media.push_back(show);
    w.project.media.push_back(first);
    w.project.media.push_back(second);
    w.project.audio = AudioChoice::lpcm;
    auto writer = w.make();
    auto a = writer->titleAttrs({0, 1, 2});
    EXPECT_TRUE(a.pal);
    EXPECT_FALSE(a.wide);
    EXPECT_TRUE(a.lpcm);
    // Sounds are merged by stream position, and the earliest title that has the stream decides.
    // Position 0 takes "fr" from A, position 1 takes A's German commentary over B's Spanish, and
    // position 2 exists only in B.
    EXPECT_EQ(a.titleSounds, (std::vector<DVDAttributes::Sound>{{"fr", false}, {"de", true}, {"it", false}}));
    EXPECT_EQ(a.titleSubtitles, (std::vector<std::string>{"nl", "sv"}));
    // Forced subtitles are listed by position from 0, so 1 stands for "sv".
    EXPECT_EQ(a.forcedSubtitles, (std::set<int>{1}));
    EXPECT_EQ(writer->titleAttrs({0}).titleSounds, (std::vector<DVDAttributes::Sound>{{"en", false}}));
}

TEST(TitleSetWriter, CellsAtChaptersAndTheEndPoint) {
    Writer w;
    w.project.media.push_back(video("A", 10, {4}));
    auto sets = w.make()->write(std::nullopt);
    ASSERT_EQ(sets.size(), 1u);
    const DVDPGC& title = sets[0].titles[0];
    // Chapters at VOBUs 0 and 8, the end point (9.4 s) at VOBU 19: a program but no chapter.
    ASSERT_EQ(title.cells.size(), 3u);
    // Programs hold the number of their first cell, counted from 1.
    EXPECT_EQ(title.programs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(title.chapters, 2);
    // Cell positions are pack numbers: VOBU 8, at 4 s, begins at pack 8 * 3 = 24.
    EXPECT_EQ(title.cells[1].first, 8 * 3);
    EXPECT_TRUE(title.cells[0].firstOfVOB);
    EXPECT_FALSE(title.cells[1].firstOfVOB);
    // The high bit marks the entry chain of a title, and the low bits carry the title number, 1.
    EXPECT_EQ(title.entry, 0x81);
    EXPECT_DOUBLE_EQ(title.cells[0].seconds, 4.0);
    // Register 10 becomes non-zero and register 12 takes a copy of register 1. The menus' resume
    // chain relies on both: it tests 10 for zero and copies 12 back to 1.
    EXPECT_EQ(title.pre, (DVDProgram{DVDCmd::set(10, 1), DVDCmd::copy(12, 1), DVDCmd::nop}));
    EXPECT_EQ(sets[0].titleVOBUs.size(), 20u);
    // The third VOBU starts after two of half a second each.
    EXPECT_EQ(sets[0].titleVOBUTimes[0][2].seconds, 1.0);
    EXPECT_EQ(sets[0].titleSectors, 60);
    EXPECT_EQ(sets[0].menuSectors, 0);
    EXPECT_TRUE(sets[0].menus.empty());
    EXPECT_EQ(w.log.back(), "VIDEO_TS written: 1 titles, 0 menus, 1 title set, 60 sectors of video");
    EXPECT_EQ(w.fractions.front(), 0);
    EXPECT_EQ(w.fractions.back(), 1);
    EXPECT_TRUE(std::is_sorted(w.fractions.begin(), w.fractions.end()));
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB"})
        EXPECT_TRUE(fs::exists(w.dir / "VIDEO_TS" / name)) << name;
    // Without menus there are no menu sectors, hence no menu VOB.
    EXPECT_FALSE(fs::exists(w.dir / "VIDEO_TS" / "VTS_01_0.VOB"));
}

TEST(TitleSetWriter, SplitForTheLayerBreak) {
    Writer w;
    w.project.media.push_back(video("A", 10, {4}));
    auto writer = w.make();
    // A VOBU inside the first chapter gets a cell of its own: no program, no chapter.
    auto sets = writer->write(TitleSetWriter::Split{1, 5 * 3});
    const DVDPGC& title = sets[0].titles[0];
    ASSERT_EQ(title.cells.size(), 4u);
    EXPECT_EQ(title.cells[1].first, 15);
    EXPECT_EQ(title.cells[1].cellID, 2);
    // Cells now start at packs 0, 15, 24 and 57. Number 2 is missing from the list, so the first
    // program spans cells 1 and 2 and chapter numbers stay as they were.
    EXPECT_EQ(title.programs, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(title.chapters, 2);
    // A split at a cell start, at no VOBU, or in another title set changes nothing.
    for (auto split : {TitleSetWriter::Split{1, 24}, TitleSetWriter::Split{1, 16}, TitleSetWriter::Split{2, 15}})
        EXPECT_EQ(writer->write(split)[0].titles[0].cells.size(), 3u);
}

TEST(TitleSetWriter, TwoTitleSetsWithoutMenus) {
    Writer w;
    w.project.media.push_back(video("A", 2));
    auto wide = video("B", 2);
    // Picture shape is an attribute of a whole title set, so a title that differs from the
    // project's shape needs a set of its own.
    wide.shape = AspectRatio::wide;
    w.project.media.push_back(wide);
    auto sets = w.make()->write(std::nullopt);
    ASSERT_EQ(sets.size(), 2u);
    for (const auto& set : sets) {
        ASSERT_EQ(set.menus.size(), 1u);
        // Even without menus each set carries one root menu entry. It has no cells, only commands
        // that pass control on to a title.
        EXPECT_EQ(set.menus[0].entry, 0x83);
        EXPECT_TRUE(set.menus[0].cells.empty());
        EXPECT_EQ(set.menus[0].pre.back(), DVDCmd::jumpVTSTT(1)); // the dispatch's last local jump
    }
    EXPECT_TRUE(sets[1].attrs.wide);
    EXPECT_FALSE(sets[0].attrs.wide);
    // Two titles of 2 s: 2 * 4 VOBUs * 3 packs = 24 sectors.
    EXPECT_EQ(w.log.back(), "VIDEO_TS written: 2 titles, 0 menus, 2 title sets, 24 sectors of video");
    EXPECT_TRUE(fs::exists(w.dir / "VIDEO_TS" / "VTS_02_1.VOB"));
}

TEST(TitleSetWriter, MenusAndHelperChains) {
    Writer w;
    w.project.media.push_back(video("A", 2));
    DiscMenu still, moving;
    still.timeout = 0.3;
    moving.background = MenuBackground::video("/m.mov", 0, 5);
    MenuElement e;
    e.frame = {10, 10, 100, 40};
    moving.elements.push_back(e);
    MenuButton b;
    b.elementIDs = {e.id};
    b.target = PlayTarget::subtitles(1);
    MenuButton second = b;
    // The copy shares the first button's id; without a new one the default button could not be
    // told from the first.
    second.id = UUID::random();
    moving.buttons.push_back(b);
    moving.buttons.push_back(second);
    moving.defaultButton = second.id;
    w.project.menus.push_back(still);
    w.project.menus.push_back(moving);
    auto sets = w.make()->write(std::nullopt);
    const auto& menus = sets[0].menus;
    // Two menus, Play All, two stream helpers, resume.
    ASSERT_EQ(menus.size(), 6u);
    EXPECT_EQ(menus[0].entry, 0x83);
    EXPECT_EQ(menus[1].entry, 0);
    // Still times are whole seconds, and 0.3 s becomes 1. A still time of 0 would mean no wait at
    // all.
    EXPECT_EQ(menus[0].cells[0].still, 1);
    EXPECT_EQ(menus[1].cells[0].still, 0);
    EXPECT_EQ(menus[1].cells[0].vobID, 2);
    EXPECT_FALSE(menus[0].subpicture); // no highlight made for it
    // The moving menu lights its default button, then restores a button a stream helper chose.
    const auto& pre = menus[1].pre;
    auto lit = std::find(pre.begin(), pre.end(), DVDCmd::setButton(2));
    ASSERT_NE(lit, pre.end());
    // The order matters: the later command overrides the default, so the button remembered in
    // register 9 wins when the viewer comes back from a stream helper.
    EXPECT_EQ(*(lit + 2), DVDCmd::setButtonFromGPRM(9));
    EXPECT_EQ(menus[1].post, DVDProgram{DVDCmd::linkFirstCell});
    EXPECT_EQ(menus[5].pre, (DVDProgram{DVDCmd::ifGotoEquals(10, 0, 4), DVDCmd::copy(1, 12), DVDCmd::resume,
                                        DVDCmd::copy(0, 2), DVDCmd::linkPGC(1)}));
    EXPECT_EQ(sets[0].menuCells.size(), 2u);
    // Menu VOBUs are numbered through both menus: two VOBUs of three packs each, with the second
    // menu starting at pack 6. The helper chains add no cells or sectors.
    EXPECT_EQ(sets[0].menuVOBUs, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(sets[0].menuSectors, 12);
    EXPECT_TRUE(fs::exists(w.dir / "VIDEO_TS" / "VTS_01_0.VOB"));
}

// A menu without a default button lights the top-most, left-most button, as the preview and the
// Blu-ray disc do, not the first one of its list.
TEST(TitleSetWriter, MenuWithoutDefaultLightsItsTopButton) {
    struct Case {
        double firstY;
        double secondY;
        bool secondIsDefault;
        int lit;
    } cases[] = {
        {300, 100, false, 2},
        {100, 300, false, 1},
        {100, 300, true, 2},
    };
    for (const Case& c : cases) {
        Writer w;
        w.project.media.push_back(video("A", 2));
        DiscMenu menu;
        MenuButton first, second;
        // The pairs hold pointers, so the loop fills in the two local buttons; they are copied
        // into the menu only afterwards.
        for (auto [button, y] : {std::pair{&first, c.firstY}, std::pair{&second, c.secondY}}) {
            MenuElement e;
            e.frame = {100, y, 200, 40};
            menu.elements.push_back(e);
            button->elementIDs = {e.id};
            button->target = PlayTarget::media(w.project.media[0].id);
        }
        menu.buttons.push_back(first);
        menu.buttons.push_back(second);
        if (c.secondIsDefault) menu.defaultButton = second.id;
        w.project.menus.push_back(menu);
        auto sets = w.make()->write(std::nullopt);
        const auto& pre = sets[0].menus[0].pre;
        EXPECT_NE(std::find(pre.begin(), pre.end(), DVDCmd::setButton(c.lit)), pre.end()) << c.firstY;
        // With two buttons, 3 - lit is the other one: no command may light it as well.
        EXPECT_EQ(std::find(pre.begin(), pre.end(), DVDCmd::setButton(3 - c.lit)), pre.end()) << c.firstY;
    }
}

TEST(TitleSetWriter, CancelledBeforeATitle) {
    Writer w;
    w.project.media.push_back(video("A", 2));
    auto writer = w.make();
    // The context is created by make(), so cancelling has to come after it.
    w.ctx->cancel();
    EXPECT_EQ(buildFailure([&] { writer->write(std::nullopt); }), "The build was cancelled.");
}

TEST(TitleSetWriter, CommandLimit) {
    // The title's chain is the longest: its pre-commands (3, 5 with a sound block, 7 with a
    // subtitle block, 9 with both) and post-commands, which grow by four lines per playlist.
    auto build = [](int playlists, int sounds, int subtitles, PlayTarget end) {
        Project p;
        p.format = DiscFormat::dvd;
        MediaItem item = video("A", 2);
        item.soundTracks.resize(std::size_t(sounds));
        item.subtitles.resize(std::size_t(subtitles));
        item.endAction = end;
        p.media.push_back(item);
        p.menus.push_back(DiscMenu{});
        for (int i = 0; i < playlists; ++i) p.playlists.push_back(Playlist{});
        return p;
    };
    // Repeats the pre-command count by hand but asks the navigation for the real post-commands. A
    // change to a title's pre-commands must be carried over here, or the search below finds
    // projects of the wrong length.
    auto needed = [](const Project& p) {
        DVDNavigation nav(p);
        const MediaItem& m = p.media[0];
        return 3 + 2 * int(!m.soundTracks.empty()) + 4 * int(!m.subtitles.empty()) + int(nav.titlePost(0).size());
    };
    // Looks for one project exactly at the limit and one just above it. Playlists, sound and
    // subtitles change the length by 4, 2 and 4, all even, so only the choice of end action can
    // shift it between even and odd.
    for (int want : {128, 129}) {
        std::optional<Project> found;
        for (int playlists = 20; playlists < 40 && !found; ++playlists)
            for (int sounds : {0, 1})
                for (int subs : {0, 1})
                    for (auto end : {PlayTarget::stop(), PlayTarget::lastMenu()})
                        if (!found && needed(build(playlists, sounds, subs, end)) == want)
                            found = build(playlists, sounds, subs, end);
        ASSERT_TRUE(found) << want;
        Writer w;
        w.project = *found;
        auto writer = w.make();
        auto error = buildFailure([&] { writer->write(std::nullopt); });
        if (want == 128) {
            // An empty string means that nothing was thrown: 128 commands are still allowed.
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(error, "The DVD's menus need 129 navigation commands in one place, more than the 128 a DVD "
                             "allows. Use fewer menus, playlists, chapter buttons or title sets.");
            // The set's VOB files were written before the check; no IFO was.
            EXPECT_TRUE(fs::exists(w.dir / "VIDEO_TS" / "VTS_01_1.VOB"));
            EXPECT_FALSE(fs::exists(w.dir / "VIDEO_TS" / "VTS_01_0.IFO"));
        }
    }
}
