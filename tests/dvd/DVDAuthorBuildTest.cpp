// The whole DVD author: generated clips encoded, a still menu drawn and encoded, and the
// finished VIDEO_TS read back by lsdvd, dvdunauthor, libdvdnav and mpv.
#include "dvd/DVDAuthor.h"

#include "DVDTestHelpers.h"
#include "support/TestSupport.h"
#if TAMBER_HAVE_DVDNAV
#include "dvd/DVDNavHarness.h"
#endif

#include <gtest/gtest.h>

#include <regex>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

// Runs the author from source files to finished disc, then asks independent readers what they
// find. The expectations stay loose where a reader's count can vary, and look for the facts the
// project set: two titles, a German subtitle track, a third button and an end action.
TEST(DVDAuthorBuild, TwoTitlesAndAStillMenu) {
    if (!haveTool("ffmpeg") || !haveTool("lsdvd") || !haveTool("dvdunauthor")) GTEST_SKIP() << "tools missing";
    TempDir dir;
    Project project;
    project.format = DiscFormat::dvd;
    project.standard = TVStandard::pal;
    project.aspect = AspectRatio::standard;
    project.twoPass = false;
    writeFile(dir / "subs.srt", "1\n00:00:00,500 --> 00:00:02,000\nHello\n\n2\n00:00:02,500 --> 00:00:03,500\nAgain\n");
    // Both clips are generated 4 s long with a test tone. The info fields are filled in by hand
    // and have to agree with the ffmpeg arguments above them: size, rate, duration and codecs.
    for (int i = 0; i < 2; ++i) {
        auto source = dir / ("clip" + std::to_string(i) + ".mp4");
        auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4",
                         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "libx264",
                         "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", source.string()});
        ASSERT_EQ(made.status, 0) << made.err;
        MediaItem item;
        item.name = "Clip " + std::to_string(i + 1);
        item.path = source.string();
        item.info.codec = "h264";
        item.info.width = 320;
        item.info.height = 240;
        item.info.fps = 25;
        item.info.duration = 4;
        item.info.audio = "AAC stereo";
        item.chapters.push_back(Chapter{UUID::random(), 2, ""});
        project.media.push_back(item);
    }
    SubtitleTrack subs;
    subs.language = "de";
    subs.path = (dir / "subs.srt").string();
    subs.shownAtStart = true;
    project.media[1].subtitles.push_back(subs);

    project.menus.push_back(threeButtonMenu(project));

    // The work folder is made here, but the disc folder is left for build() to create, which the
    // AUDIO_TS check below relies on.
    fs::create_directories(dir / "work");
    std::vector<std::string> log;
    BuildContext ctx(project, dir / "work", dir / "disc", [&](const std::string& l) { log.push_back(l); },
                     [](const std::string&, double) {});
    EXPECT_EQ(DVDAuthor::build(ctx, 4'000'000).folder, dir / "disc");
    EXPECT_TRUE(fs::is_directory(dir / "disc" / "AUDIO_TS"));

    auto listing = run({"lsdvd", "-x", (dir / "disc").string()});
    ASSERT_EQ(listing.status, 0) << listing.err;
    // The leading line break ties the match to the start of a line, so the same words further
    // along a line don't count as another title.
    std::regex title("\nTitle: \\d+, Length: [0-9:.]+ Chapters: (\\d+)");
    int titles = 0;
    for (auto it = std::sregex_iterator(listing.out.begin(), listing.out.end(), title); it != std::sregex_iterator(); ++it) {
        ++titles;
        // The project marks only 2 s, but the title's start counts as well, which gives 2. The
        // closing program near the end can make it 3.
        int chapters = std::stoi((*it)[1]);
        EXPECT_TRUE(chapters == 2 || chapters == 3) << listing.out;
    }
    EXPECT_EQ(titles, 2) << listing.out;
    EXPECT_NE(listing.out.find("Subtitle: 01, Language: de"), std::string::npos) << listing.out;

    TempDir apart;
    auto unauthor = run({"env", "-C", apart.path().string(), "dvdunauthor", (dir / "disc").string()});
    ASSERT_EQ(unauthor.status, 0) << unauthor.err;
    auto xml = readFile(apart / "dvdauthor.xml");
    EXPECT_NE(xml.find("<button name=\"3\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<post>"), std::string::npos) << xml;

    if (haveTool("mpv")) {
        auto play = run({"mpv", "--no-config", "--vo=null", "--ao=null", "--frames=50",
                         "--dvd-device=" + (dir / "disc").string(), "dvd://"});
        EXPECT_EQ(play.status, 0) << play.err;
    }
}

// A chapter's cell starts at the key frame forced at its time: lsdvd's chapter starts (the sums
// of the lengths before them) equal the project's times within one picture.
TEST(DVDAuthorBuild, ChaptersStartAtTheirTimes) {
    if (!haveTool("ffmpeg") || !haveTool("lsdvd")) GTEST_SKIP() << "tools missing";
    TempDir dir;
    Project project;
    project.format = DiscFormat::dvd;
    project.standard = TVStandard::ntsc;
    project.aspect = AspectRatio::standard;
    project.twoPass = false;
    const auto source = dir / "clip.mp4";
    // The exact NTSC rate, 30000/1001, is used for the clip and again in info.fps. A rounded rate
    // would let picture times drift from the times under test.
    const auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30000/1001:duration=4.5",
                           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4.5", "-c:v", "libx264",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", source.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    MediaItem item;
    item.name = "Clip";
    item.path = source.string();
    item.info.codec = "h264";
    item.info.width = 320;
    item.info.height = 240;
    item.info.fps = 30000.0 / 1001;
    item.info.duration = 4.5;
    item.info.audio = "AAC stereo";
    const std::vector<double> times = {0.6, 1.8, 3.0};
    for (double t : times) item.chapters.push_back(Chapter{UUID::random(), t, ""});
    project.media.push_back(item);

    fs::create_directories(dir / "work");
    BuildContext ctx(project, dir / "work", dir / "disc", [](const std::string&) {}, [](const std::string&, double) {});
    DVDAuthor::build(ctx, 4'000'000);
    const auto listing = run({"lsdvd", "-c", "-t", "1", (dir / "disc").string()});
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::regex chapter("Chapter: \\d+, Length: (\\d+):(\\d+):(\\d+)\\.(\\d+)");
    // lsdvd gives lengths, not start times, so each length is added to the last start. Lengths of
    // 0.6, 1.2, 1.2, 0.9 and 0.6 s would give 0, 0.6, 1.8, 3.0, 3.9 and 4.5.
    std::vector<double> starts = {0};
    for (auto it = std::sregex_iterator(listing.out.begin(), listing.out.end(), chapter); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        // The last group is read as milliseconds, so dividing by 1000 holds only while lsdvd
        // prints three decimals.
        starts.push_back(starts.back() + std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]) +
                         std::stoi(m[4]) / 1000.0);
    }
    // The first chapter starts at 0 and has no mark of its own; the title's end point, 0.6 s before
    // its end, adds one more.
    ASSERT_EQ(starts.size(), times.size() + 3) << listing.out;
    // Index i + 1 steps over the leading 0. The tolerance is about 0.0334 s, just over one NTSC
    // picture.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(starts[i + 1], times[i], 1.001 / 29.97) << listing.out;
}

// A title ends in a program of its own, 0.6 s or less before its end, unless a chapter already sits
// near the end: a program that is no chapter. lsdvd counts programs as chapters; the disc's own
// chapter table (what dvdunauthor calls chapters and a player numbers) holds only the project's, and
// the remote's next chapter key in the last chapter skips to that closing program.
TEST(DVDAuthorBuild, TheEndPointIsAProgramButNoChapter) {
    if (!haveTool("ffmpeg") || !haveTool("lsdvd") || !haveTool("dvdunauthor")) GTEST_SKIP() << "tools missing";
    // One layout of chapter marks on the 7 s clip. `chapters` is the count expected in the disc's
    // chapter table and `programs` the count lsdvd reports; where they differ, the title has a
    // closing program.
    struct Row {
        const char* layout;
        std::vector<double> marks;
        int chapters, programs;
    } rows[] = {
        {"marks at 0, 1 and 2 s", {0, 1, 2}, 3, 4},
        {"no marks", {}, 1, 2},
        {"a mark 1 s before the end", {0, 1, 2, 6}, 4, 4},
    };
    TempDir dir;
    // The clip is generated once and shared by all rows; only the work and disc folders are
    // separate for each row, so one build can't leave files for the next.
    const auto source = dir / "garden.mp4";
    const auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=7",
                           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=7", "-c:v", "libx264",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", source.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // Hours and minutes are fixed at zero because the title lasts 7 s; the group takes the seconds
    // with their fraction.
    const std::regex programLength("Chapter: \\d+, Length: 00:00:(\\d+\\.\\d+)");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.layout);
        Project project;
        project.format = DiscFormat::dvd;
        project.standard = TVStandard::pal;
        project.aspect = AspectRatio::standard;
        project.twoPass = false;
        MediaItem item;
        item.name = "Garden";
        item.path = source.string();
        item.info.codec = "h264";
        item.info.width = 320;
        item.info.height = 240;
        item.info.fps = 25;
        item.info.duration = 7;
        item.info.audio = "AAC stereo";
        for (double t : row.marks) item.chapters.push_back(Chapter{UUID::random(), t, ""});
        project.media.push_back(item);
        const fs::path work = dir / ("work" + std::to_string(i)), disc = dir / ("disc" + std::to_string(i));
        fs::create_directories(work);
        BuildContext ctx(project, work, disc, [](const std::string&) {}, [](const std::string&, double) {});
        DVDAuthor::build(ctx, 4'000'000);

        const auto listing = run({"lsdvd", "-c", "-t", "1", disc.string()});
        ASSERT_EQ(listing.status, 0) << listing.err;
        std::vector<double> lengths;
        for (auto it = std::sregex_iterator(listing.out.begin(), listing.out.end(), programLength);
             it != std::sregex_iterator(); ++it)
            lengths.push_back(std::stod((*it)[1]));
        // This has to be an ASSERT: lengths.back() below needs at least one entry.
        ASSERT_EQ(int(lengths.size()), row.programs) << listing.out;
        if (row.programs > row.chapters) {
            // The small margin absorbs floating-point error for a program of exactly 0.6 s.
            EXPECT_LE(lengths.back(), 0.6 + 1e-9) << listing.out;
        }

        TempDir apart;
        const auto unauthor = run({"env", "-C", apart.path().string(), "dvdunauthor", disc.string()});
        ASSERT_EQ(unauthor.status, 0) << unauthor.err;
        const std::string xml = readFile(apart / "dvdauthor.xml");
        const auto count = [&](const std::string& what) {
            int n = 0;
            for (auto at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1)) ++n;
            return n;
        };
        // In dvdunauthor's XML a cell that begins a chapter carries chapter="1", while one that
        // begins only a program carries program="1". The second count is therefore the closing
        // program alone: 4 - 3 = 1 in the first row, 0 in the last.
        EXPECT_EQ(count("chapter=\"1\""), row.chapters) << xml;
        EXPECT_EQ(count("program=\"1\""), row.programs - row.chapters) << xml;

#if TAMBER_HAVE_DVDNAV
        // Without a closing program the last chapter has nothing after it to skip to, so the key
        // press is tried only on the other rows.
        if (row.programs == row.chapters) continue;
        DVDNavHarness nav(disc);
        nav.playTitle(1);
        ASSERT_TRUE(nav.playUntil([&](const DVDNavPlace& p) { return p.part == row.chapters; }, 10));
        // The trail's length before the key press is the index of the first place recorded after
        // it. The ASSERT_GT below makes sure such an entry exists before it is read.
        const std::size_t pressed = nav.trail().size();
        nav.nextChapter();
        nav.play(0.2);
        ASSERT_GT(nav.trail().size(), pressed);
        const DVDNavPlace& after = nav.trail()[pressed];
        EXPECT_EQ(after.domain, DVDNavPlace::Domain::title);
        // The part number stays at the last chapter because the closing program has no entry in
        // the chapter table; only the time shows that the skip took place.
        EXPECT_EQ(after.part, row.chapters);
        // The closing program can start no earlier than 7 - 0.6 = 6.4 s, and playback must still
        // be inside the title.
        EXPECT_GE(after.time, 6.4 - 1e-9);
        EXPECT_LT(after.time, 7.0);
#endif
    }
}
