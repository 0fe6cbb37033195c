// The DVD author after encoding: ffmpeg-made DVD streams in the work folder become a VIDEO_TS
// folder that independent readers (lsdvd, dvdunauthor, spuunmux, mpv) accept.
#include "dvd/DVDAuthor.h"

#include "DVDClips.h"
#include "DVDTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

// A two-title PAL project with one menu, together with the temporary folder its disc is written
// to. The tests differ only in the aspect ratio they pass; the titles, subtitles, menu and end
// action set here are what their expectations look for in the readers' output.
struct Disc {
    TempDir dir;
    Project project;
    std::vector<std::string> log;

    explicit Disc(AspectRatio aspect) {
        project.format = DiscFormat::dvd;
        project.standard = TVStandard::pal;
        project.aspect = aspect;
        for (const char* name : {"One", "Two"}) {
            MediaItem item;
            item.name = name;
            item.info.duration = 4;
            item.chapters.push_back(Chapter{UUID::random(), 2, "Middle"});
            project.media.push_back(item);
        }
        SubtitleTrack subs;
        subs.language = "de";
        subs.colour = SubtitleColour::cyan;
        writeFile(dir / "subs.srt", "1\n00:00:01,000 --> 00:00:02,000\nHallo\n\n");
        subs.path = (dir / "subs.srt").string();
        project.media[1].subtitles.push_back(subs);
        // Only the first title gets an end action. It is the source of the post command that ends
        // in "jump title 2" in dvdunauthor's XML.
        project.media[0].endAction = PlayTarget::media(project.media[1].id);

        DiscMenu menu = threeButtonMenu(project);
        // Pure red, so that the palette entry written to the disc can be compared with a known
        // value.
        menu.highlightColor = {1, 0, 0, 1};
        project.menus.push_back(menu);
        project.firstPlay = PlayTarget::firstMenu();
    }

    fs::path output() const { return dir / "disc"; }
    fs::path videoTS() const { return dir / "disc" / "VIDEO_TS"; }

    // Puts ready-made streams in the work folder and runs only the assembly step, so no encode by
    // the author is involved. A failed ASSERT leaves just this function, which is why callers
    // check HasFatalFailure() before they read the disc.
    void author() {
        fs::create_directories(dir / "work");
        fs::create_directories(videoTS());
        fs::create_directories(output() / "AUDIO_TS");
        bool wide = project.aspect == AspectRatio::wide;
        ASSERT_TRUE(makeDVDClip(dir / "work" / "title1.vob", 4, wide));
        ASSERT_TRUE(makeDVDClip(dir / "work" / "title2.vob", 4, wide));
        ASSERT_TRUE(makeDVDClip(dir / "work" / "menu1-raw.vob", 1, wide, true));
        BuildContext ctx(project, dir / "work", output(), [this](const std::string& l) { log.push_back(l); },
                         [](const std::string&, double) {});
        // The navigation is built from the context's project, the same one assemble() works on,
        // and not from the fixture's own member.
        auto nav = std::make_shared<DVDNavigation>(ctx.inputs.project);
        DVDAuthor::assemble(ctx, nav);
    }
};

// The tools these tests can't do without. mpv is left out because its playback check is optional
// and asks for it separately.
bool haveReaders() {
    return haveTool("ffmpeg") && haveTool("lsdvd") && haveTool("dvdunauthor") && haveTool("spuunmux");
}

} // namespace

TEST(DVDAssemble, ReadersAcceptTheDisc) {
    if (!haveReaders()) GTEST_SKIP() << "DVD readers not installed";
    Disc disc(AspectRatio::standard);
    disc.author();
    if (HasFatalFailure()) return;

    // Every IFO equals its backup.
    for (const char* base : {"VIDEO_TS", "VTS_01_0"}) {
        auto ifo = readFile(disc.videoTS() / (std::string(base) + ".IFO"));
        // Two empty reads would compare equal below, so the content is checked first.
        EXPECT_FALSE(ifo.empty());
        EXPECT_TRUE(ifo == readFile(disc.videoTS() / (std::string(base) + ".BUP"))) << base;
    }

    auto listing = run({"lsdvd", "-x", disc.output().string()});
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(listing.out, m, std::regex("Longest track: ")));
    std::regex title("Title: (\\d+), Length: [0-9:.]+ Chapters: (\\d+)");
    int titles = 0;
    for (auto it = std::sregex_iterator(listing.out.begin(), listing.out.end(), title); it != std::sregex_iterator(); ++it) {
        ++titles;
        // The chapter mark at 2 s splits the 4 s title into programs at 0 and 2 s, which gives 2;
        // a closing program makes it 3.
        int chapters = std::stoi((*it)[2]);
        EXPECT_TRUE(chapters == 2 || chapters == 3) << listing.out; // the end point may add a program
    }
    EXPECT_EQ(titles, 2) << listing.out;
    EXPECT_NE(listing.out.find("Language: de"), std::string::npos) << listing.out;
    // The menu's highlight colour, red in BT.601 studio range, sits in palette entry 1.
    auto palette = run({"lsdvd", "-P", "-t", "1", disc.output().string()});
    // lsdvd prints each entry as Y, Cr, Cb in hex. Entry 0 is 16, 128, 128, which is black; entry
    // 1 is 81, 240, 90, which is red.
    EXPECT_NE(palette.out.find("Palette: 108080 51f05a"), std::string::npos) << palette.out;

    // dvdunauthor writes its XML and the VOBs it took apart into the current folder.
    TempDir apart;
    // env -C changes the folder for this one process, so the test program's own current folder
    // stays as it was.
    auto unauthor = run({"env", "-C", apart.path().string(), "dvdunauthor", disc.output().string()});
    ASSERT_EQ(unauthor.status, 0) << unauthor.err;
    auto xml = readFile(apart / "dvdauthor.xml");
    // The line breaks and indentation are part of the match: they tie each jump to its own button,
    // where a search for the jump alone could find it elsewhere in the XML.
    for (const char* expected : {"<button name=\"1\">\n                jump title 1;",
                                 "<button name=\"2\">\n                jump title 2;",
                                 "<button name=\"3\">\n                jump pgc 2;", "<post>", "g1 = 0;\n          jump title 2;",
                                 "call menu entry root resume 1;"})
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;

    // The highlight picture comes back out of sub-picture stream 0 of the menu VOB, with the
    // buttons its navigation packs carry.
    auto spu = run({"spuunmux", "-o", (apart / "menu").string(), (apart / "vob_01m_001.vob").string()});
    ASSERT_EQ(spu.status, 0) << spu.err;
    auto spuXML = readFile(apart / "menu.xml");
    EXPECT_NE(spuXML.find("highlight=\""), std::string::npos) << spuXML;
    EXPECT_NE(spuXML.find("<button name=\"3\""), std::string::npos) << spuXML;
    EXPECT_GT(fs::file_size(apart / "menu00000h.png"), 0u);

    if (haveTool("mpv")) {
        // Fifty frames are two seconds of PAL; the null outputs let this run without a screen or
        // sound device.
        auto play = run({"mpv", "--no-config", "--vo=null", "--ao=null", "--frames=50",
                         "--dvd-device=" + disc.output().string(), "dvd://"});
        EXPECT_EQ(play.status, 0) << play.err;
    }

    // The sector total is worked out from the finished files, menu VOB plus title VOB at 2048
    // bytes a sector, so the log line must agree with what is on disk.
    EXPECT_NE(std::find(disc.log.begin(), disc.log.end(), "VIDEO_TS written: 2 titles, 1 menus, 1 title set, " +
                                                               std::to_string(fs::file_size(disc.videoTS() / "VTS_01_0.VOB") / 2048 +
                                                                              fs::file_size(disc.videoTS() / "VTS_01_1.VOB") / 2048) +
                                                               " sectors of video"),
              disc.log.end());
}

TEST(DVDAssemble, WideMenuCarriesTheLetterboxStream) {
    if (!haveReaders()) GTEST_SKIP() << "DVD readers not installed";
    Disc disc(AspectRatio::wide);
    disc.author();
    if (HasFatalFailure()) return;
    // dvdunauthor's copy of the menu VOB starts with the palette spuunmux needs for pictures.
    TempDir apart;
    ASSERT_EQ(run({"env", "-C", apart.path().string(), "dvdunauthor", disc.output().string()}).status, 0);
    // A 16:9 menu needs a highlight picture for each way it is displayed, held in separate
    // sub-picture streams. Each stream gets its own prefix, giving s000000h.png and s100000h.png,
    // so one extraction can't pass for the other.
    for (const char* stream : {"0", "1"}) {
        auto spu = run({"spuunmux", "-s", stream, "-o", (apart / ("s" + std::string(stream))).string(),
                        (apart / "vob_01m_001.vob").string()});
        ASSERT_EQ(spu.status, 0) << spu.err;
        EXPECT_TRUE(fs::exists(apart / ("s" + std::string(stream) + "00000h.png"))) << stream;
    }
    auto listing = run({"lsdvd", "-x", disc.output().string()});
    EXPECT_NE(listing.out.find("Aspect ratio: 16/9"), std::string::npos) << listing.out;
}
