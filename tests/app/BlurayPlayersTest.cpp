// What Linux players make of a Blu-ray that `tamber --build` made: libbluray, which VLC, mpv and
// Kodi use, plays it from First Play, presses the remote's keys and lists its titles. Subtitles
// play without an error, a chapter button plays the title as the title, the pop-up opens soon
// after any chapter start or seek, players list exactly the chapters, and a title with many
// tracks and the pop-up builds with every stream listed.
#include "app/BlurayPlayer.h"
#include "app/CommandLineSupport.h"
#include "app/DiscMediaSupport.h"
#include "media/MediaProbe.h"
#include "model/ProjectFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>

using namespace tamber;
using namespace tamber::test::cli;
namespace fs = std::filesystem;

namespace {

// A menu of buttons stacked from the top, one per target.
DiscMenu stackedMenu(const std::vector<PlayTarget>& targets) {
    DiscMenu menu;
    menu.name = "Main";
    for (std::size_t i = 0; i < targets.size(); ++i) {
        MenuElement element;
        element.kind = ElementKind::shape({0.2, 0.3, 0.6, 1}, 0);
        element.frame = {660, 100.0 + 180 * double(i), 600, 120};
        menu.elements.push_back(element);
        MenuButton button;
        button.name = "Button " + std::to_string(i + 1);
        button.elementIDs = {element.id};
        button.target = targets[i];
        menu.buttons.push_back(button);
    }
    return menu;
}

// Title A: 4 s, chapters at 0, 1, 2 and 3 s, English subtitles shown from the start. Title B:
// 2 s without chapters, so its only chapter is its start and its end point gets a mark. The
// menu plays A, B, and A from its second, third and fourth chapter; pop-up on.
fs::path makeProject(const fs::path& folder, std::string* why) {
    fs::create_directories(folder / "Assets");
    const fs::path a = folder / "Assets" / "A.mp4", b = folder / "Assets" / "B.mp4";
    if (!makeClip(a, 4, why, "1280x720") || !makeClip(b, 2, why, "1280x720")) return {};
    test::writeFile(folder / "Assets" / "A.srt", "1\n00:00:00,500 --> 00:00:03,500\nHello\n");

    Project p = Project::newProject("Players", DiscFormat::bluray, TVStandard::pal, true);
    p.discSize = DiscSize::bd25;
    p.popUpMenu = true;
    MediaItem first = video("A", a);
    first.chapters = {{UUID::random(), 1, ""}, {UUID::random(), 2, ""}, {UUID::random(), 3, ""}};
    SubtitleTrack subtitles;
    subtitles.path = (folder / "Assets" / "A.srt").string();
    subtitles.shownAtStart = true;
    first.subtitles.push_back(subtitles);
    p.media.push_back(first);
    p.media.push_back(video("B", b));
    const UUID id = p.media[0].id;
    p.menus.push_back(stackedMenu({PlayTarget::media(id), PlayTarget::media(p.media[1].id), PlayTarget::chapter(id, 1),
                                   PlayTarget::chapter(id, 2), PlayTarget::chapter(id, 3)}));
    p.firstPlay = PlayTarget::firstMenu();
    ProjectFile::write(p, folder / "Players.tamber");
    return folder / "Players.tamber";
}

class BlurayPlayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) return;
        dir_ = std::make_unique<test::TempDir>();
        project_ = makeProject(dir_->path() / "Players", &why_);
        if (!project_.empty()) built_ = runTamber({"--build", project_.string()});
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg missing";
        ASSERT_FALSE(project_.empty()) << why_;
        ASSERT_EQ(built_.status, 0) << built_.out << built_.err;
    }

    static fs::path folder() { return fs::path(valueOf(built_.out, "folder: ")); }

    static inline std::unique_ptr<test::TempDir> dir_;
    static inline fs::path project_;
    static inline std::string why_;
    static inline test::RunResult built_;
};

// bd_list_titles counts a playlist's entry marks as its chapters: A has its four, B its start
// only, though B's playlist still marks its end point.
TEST_F(BlurayPlayers, ChaptersListedAreTheProjects) {
    if (!test::haveTool("bd_list_titles")) GTEST_SKIP() << "bd_list_titles missing";
    const auto listed = test::run({"bd_list_titles", "-l", folder().string()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::regex row(R"(chapters:\s+(\d+).*\(playlist: (\d{5})\.mpls\))");
    std::vector<std::string> seen;
    for (const std::string& line : lines(listed.out)) {
        std::smatch m;
        if (std::regex_search(line, m, row) && m[2].str() < "01000") seen.push_back(m[2].str() + " " + m[1].str());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"00001 4", "00002 1"})) << listed.out;
#ifdef TAMBER_HAVE_LIBBLURAY
    test::BlurayPlayer player(folder());
    ASSERT_TRUE(player.playing());
    BLURAY_TITLE_INFO* b = bd_get_playlist_info(player.bd(), 2, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->chapter_count, 1u);
    EXPECT_EQ(b->mark_count, 2u) << "the end point keeps its mark";
    bd_free_title_info(b);
#endif
}

// A plays from the menu's first button with its subtitles shown, and again with them turned off
// as it starts; libbluray decodes every display set and reports nothing wrong.
TEST_F(BlurayPlayers, SubtitlesPlayWithoutAnError) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    for (bool off : {false, true}) {
        SCOPED_TRACE(off ? "subtitles off" : "subtitles on");
        test::BlurayPlayer player(folder());
        ASSERT_TRUE(player.playing());
        ASSERT_TRUE(player.untilMenuDrawn());
        player.press(BD_VK_ENTER);
        ASSERT_TRUE(player.untilPlaylist(1)) << ::testing::PrintToString(player.playlists);
        if (off) bd_select_stream(player.bd(), BLURAY_PG_TEXTST_STREAM, 1, 0);
        EXPECT_TRUE(player.untilPlaylist(1001)) << "A plays to its end and returns to the menu";
        EXPECT_EQ(player.subtitleDraws > 0, !off);
        EXPECT_EQ(player.errors, std::vector<int>{});
        // The pop-up's display set comes round again and again; libbluray keeps only the newest
        // and says so for each. Nothing else may be logged.
        std::vector<std::string> log;
        for (const std::string& line : player.log)
            if (line.find("updating complete (non-consumed) IG composition") == std::string::npos) log.push_back(line);
        EXPECT_EQ(log, std::vector<std::string>{});
    }
#endif
}

// A player that joins A's subtitle stream anywhere (a seek, or the stream chosen or turned off,
// each of which resets libbluray's subtitle decoder) meets only display sets it can take: before
// the cue, inside it (so its first set is the clearing one) and after it, shown and hidden.
TEST_F(BlurayPlayers, EverySubtitleSetDecodesWhereverPlayJoins) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    for (bool off : {false, true}) {
        for (double at : {0.25, 1.0, 2.0, 3.0, 3.4}) {
            SCOPED_TRACE(std::string(off ? "subtitles off" : "subtitles on") + ", joined at " + std::to_string(at) + " s");
            test::BlurayPlayer player(folder());
            ASSERT_TRUE(player.playing());
            ASSERT_TRUE(player.untilMenuDrawn());
            player.press(BD_VK_ENTER);
            ASSERT_TRUE(player.untilPlaylist(1));
            bd_select_stream(player.bd(), BLURAY_PG_TEXTST_STREAM, 1, off ? 0 : 1);
            ASSERT_GE(bd_seek_time(player.bd(), std::uint64_t(at * 90000)), 0);
            EXPECT_TRUE(player.untilPlaylist(1001)) << "A plays to its end and returns to the menu";
            EXPECT_EQ(player.errors, std::vector<int>{});
            std::vector<std::string> log;
            for (const std::string& line : player.log)
                if (line.find("updating complete (non-consumed) IG composition") == std::string::npos)
                    log.push_back(line);
            EXPECT_EQ(log, std::vector<std::string>{});
        }
    }
#endif
}

// The menu's chapter buttons start A at its second, third and fourth chapter: the player knows
// it plays title 1 and counts the chapters from there on.
TEST_F(BlurayPlayers, ChapterButtonsPlayTheTitle) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    for (int chapter = 2; chapter <= 4; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        test::BlurayPlayer player(folder());
        ASSERT_TRUE(player.playing());
        ASSERT_TRUE(player.untilMenuDrawn());
        for (int down = 0; down < chapter; ++down) player.press(BD_VK_DOWN);
        player.press(BD_VK_ENTER);
        ASSERT_TRUE(player.untilPlaylist(1)) << ::testing::PrintToString(player.playlists);
        EXPECT_EQ(player.title, 1);
        player.untilPlaylist(1001);
        // libbluray names the playlist's first chapter as it opens it, then the chapter it starts at.
        const std::vector<int>& seen = player.chapters[1];
        const auto from = std::find(seen.begin(), seen.end(), chapter);
        std::vector<int> expected;
        for (int c = chapter; c <= 4; ++c) expected.push_back(c);
        EXPECT_EQ(std::vector<int>(from, seen.end()), expected) << ::testing::PrintToString(seen);
        for (int skipped = 2; skipped < chapter; ++skipped)
            EXPECT_EQ(std::count(seen.begin(), seen.end(), skipped), 0) << ::testing::PrintToString(seen);
    }
#endif
}

#ifdef TAMBER_HAVE_LIBBLURAY
// Plays on for `seconds` of the title from where it is now, then presses the pop-up key: true
// when the pop-up menu then draws its buttons.
bool popUpOpensAfter(test::BlurayPlayer& player, double seconds) {
    const std::uint64_t from = bd_tell_time(player.bd());
    player.run([&] { return bd_tell_time(player.bd()) >= from + std::uint64_t(seconds * 90000); });
    const int before = player.menuDraws;
    player.press(BD_VK_POPUP);
    return player.run([&] { return player.menuDraws > before; }, 50);
}
#endif

// Wherever A starts playing, from a chapter button of the menu or by a seek to a chapter, the
// pop-up key opens its menu within a second.
TEST_F(BlurayPlayers, PopUpOpensWithinASecondOfEveryChapter) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    for (int chapter = 1; chapter <= 4; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        {
            test::BlurayPlayer player(folder());
            ASSERT_TRUE(player.untilMenuDrawn());
            // The first button plays A from its start; the third to fifth from chapters 2 to 4.
            for (int down = 0; down < (chapter == 1 ? 0 : chapter); ++down) player.press(BD_VK_DOWN);
            player.press(BD_VK_ENTER);
            ASSERT_TRUE(player.untilPlaylist(1));
            EXPECT_TRUE(popUpOpensAfter(player, 0.9)) << "from the menu's button";
        }
        {
            test::BlurayPlayer player(folder());
            ASSERT_TRUE(player.untilMenuDrawn());
            player.press(BD_VK_ENTER);
            ASSERT_TRUE(player.untilPlaylist(1));
            bd_seek_chapter(player.bd(), unsigned(chapter - 1));
            EXPECT_TRUE(popUpOpensAfter(player, 0.9)) << "after a seek";
        }
    }
#endif
}

// A title whose picture and sound are kept takes its pop-up menu as it is copied, in one pass
// with no second multiplex: the clip lists the graphics stream, and wherever play starts the
// pop-up key opens the menu within a second.
TEST(BlurayPlayersKept, PopUpOfAKeptTitle) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    const fs::path clip = dir / "kept.mp4";
    const auto made = test::run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=1920x1080:rate=25:duration=4", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "libx264", "-preset",
                                 "superfast", "-profile:v", "high", "-level", "4.1", "-g", "25", "-keyint_min", "25",
                                 "-b:v", "8M", "-maxrate", "8M", "-bufsize", "8M", "-x264-params", "nal-hrd=cbr",
                                 "-pix_fmt", "yuv420p", "-c:a", "ac3", "-b:a", "192k", "-shortest", clip.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    Project p = Project::newProject("Kept", DiscFormat::bluray, TVStandard::pal, true);
    p.discSize = DiscSize::bd25;
    p.popUpMenu = true;
    MediaItem item = video("Kept", clip);
    item.chapters = {{UUID::random(), 1, ""}, {UUID::random(), 2, ""}};
    p.media.push_back(item);
    p.firstPlay = PlayTarget::media(item.id);
    ProjectFile::write(p, dir / "Kept.tamber");

    const auto built = runTamber({"--build", (dir / "Kept.tamber").string()});
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    ASSERT_NE(built.out.find("original picture kept"), std::string::npos) << built.out;
    EXPECT_EQ(built.out.find("Adding the pop-up menu"), std::string::npos) << built.out;
    EXPECT_EQ(runTamber({"--check", (dir / "Kept.tamber").string()}).status, 0);
    for (int chapter = 0; chapter < 3; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        test::BlurayPlayer player(fs::path(valueOf(built.out, "folder: ")));
        ASSERT_TRUE(player.playing());
        ASSERT_TRUE(player.untilPlaylist(1));
        BLURAY_TITLE_INFO* title = bd_get_playlist_info(player.bd(), 1, 0);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->clips[0].ig_stream_count, 1);
        bd_free_title_info(title);
        bd_seek_chapter(player.bd(), unsigned(chapter));
        EXPECT_TRUE(popUpOpensAfter(player, 0.9));
    }
#endif
}

// Bytes written at an offset of a BDMV file and of its backup alike, as a copy that went wrong
// on both would leave them.
void patchBoth(const fs::path& bdmv, const std::string& name, std::size_t at, const std::string& bytes) {
    for (const fs::path& file : {bdmv / name, bdmv / "BACKUP" / name}) {
        std::string all = test::readFile(file);
        ASSERT_LE(at + bytes.size(), all.size()) << file;
        all.replace(at, bytes.size(), bytes);
        test::writeFile(file, all);
    }
}

void cutBoth(const fs::path& bdmv, const std::string& name, double part) {
    for (const fs::path& file : {bdmv / name, bdmv / "BACKUP" / name})
        fs::resize_file(file, std::uintmax_t(double(fs::file_size(file)) * part));
}

// Each damage that players cannot read past fails the check with its one sentence; the disc as
// built passes.
TEST_F(BlurayPlayers, DamagedFilesFailTheCheck) {
    EXPECT_EQ(runTamber({"--check", project_.string()}).status, 0);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
        std::string sentence;
    } cases[] = {
        {"zeroed clip information",
         [](const fs::path& b) {
             patchBoth(b, "CLIPINF/00001.clpi", 0, std::string(fs::file_size(b / "CLIPINF/00001.clpi"), '\0'));
         },
         "CLIPINF/00001.clpi is not a clip information file."},
        {"a clip information type indicator", [](const fs::path& b) { patchBoth(b, "CLIPINF/00002.clpi", 0, "HDMX"); },
         "CLIPINF/00002.clpi is not a clip information file."},
        {"a clip information version", [](const fs::path& b) { patchBoth(b, "CLIPINF/00002.clpi", 4, "0900"); },
         "CLIPINF/00002.clpi has a version players do not know."},
        {"an index type indicator", [](const fs::path& b) { patchBoth(b, "index.bdmv", 0, "INDY"); },
         "index.bdmv is not an index file."},
        {"a movie object type indicator", [](const fs::path& b) { patchBoth(b, "MovieObject.bdmv", 0, "MOBX"); },
         "MovieObject.bdmv is not a movie object file."},
        {"a movie object header whose length runs past the file",
         [](const fs::path& b) { patchBoth(b, "MovieObject.bdmv", 40, std::string("\x00\x10\x00\x00", 4)); },
         "MovieObject.bdmv is cut short or damaged: its tables run past its end."},
        {"a playlist type indicator", [](const fs::path& b) { patchBoth(b, "PLAYLIST/00001.mpls", 0, "MPLX"); },
         "PLAYLIST/00001.mpls is not a playlist file."},
        {"a playlist cut in half", [](const fs::path& b) { cutBoth(b, "PLAYLIST/00002.mpls", 0.5); },
         "PLAYLIST/00002.mpls is cut short or damaged: its tables run past its end."},
        {"an empty stream file", [](const fs::path& b) { fs::resize_file(b / "STREAM/00002.m2ts", 0); },
         "STREAM/00002.m2ts is empty."},
        {"a clip swapped in from another title",
         [](const fs::path& b) {
             fs::copy_file(b / "STREAM/00002.m2ts", b / "STREAM/00001.m2ts", fs::copy_options::overwrite_existing);
         },
         "CLIPINF/00001.clpi does not describe STREAM/00001.m2ts: its packet count is not the stream's."},
        {"clip information naming another stream", [](const fs::path& b) { patchBoth(b, "CLIPINF/00002.clpi", 262, "\x13"); },
         "CLIPINF/00002.clpi does not describe STREAM/00002.m2ts: its list of streams is not the stream's."},
        {"clip information with another start time", [](const fs::path& b) { patchBoth(b, "CLIPINF/00002.clpi", 238, "\x7f"); },
         "CLIPINF/00002.clpi does not describe STREAM/00002.m2ts: its start time is not the stream's."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir copy;
        const auto copied = test::run({"cp", "-a", project_.parent_path().string(), copy.path().string()});
        ASSERT_EQ(copied.status, 0) << copied.err;
        c.damage(copy / "Players" / "Build" / "Players" / "BDMV");
        const auto checked = runTamber({"--check", (copy / "Players" / "Players.tamber").string()});
        EXPECT_EQ(checked.status, 1) << checked.out;
        std::vector<std::string> problems;
        for (const std::string& line : lines(checked.out))
            if (line.starts_with("Disc check problem: ")) problems.push_back(line.substr(20));
        EXPECT_EQ(problems, std::vector<std::string>{c.sentence}) << checked.out;
    }
}

// Eight sound tracks besides the title's own and eight subtitle tracks, with the pop-up: the
// programme map runs over two packets, the build still declares the pop-up's graphics stream in
// it, and libbluray lists every stream.
TEST(BlurayPlayersTracks, EightAndEightWithThePopUp) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    const fs::path assets = dir / "Assets";
    fs::create_directories(assets);
    std::string why;
    ASSERT_TRUE(makeClip(assets / "clip.mp4", 1, &why, "1280x720")) << why;
    const auto tone = test::run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "sine=frequency=660:sample_rate=48000:duration=1", "-ac", "2",
                                 (assets / "tone.wav").string()});
    ASSERT_EQ(tone.status, 0) << tone.err;
    test::writeFile(assets / "words.srt", "1\n00:00:00,200 --> 00:00:00,800\nWords\n");

    Project p = Project::newProject("Tracks", DiscFormat::bluray, TVStandard::pal, true);
    p.discSize = DiscSize::bd25;
    p.popUpMenu = true;
    MediaItem item = video("Clip", assets / "clip.mp4");
    const char* languages[] = {"de", "fr", "it", "es", "nl", "sv", "da", "fi"};
    for (const char* language : languages) {
        SoundTrack sound;
        sound.language = language;
        sound.path = (assets / "tone.wav").string();
        item.soundTracks.push_back(sound);
        SubtitleTrack subtitles;
        subtitles.language = language;
        subtitles.path = (assets / "words.srt").string();
        item.subtitles.push_back(subtitles);
    }
    p.media.push_back(item);
    p.firstPlay = PlayTarget::media(item.id);
    ProjectFile::write(p, dir / "Tracks.tamber");

    const auto built = runTamber({"--build", (dir / "Tracks.tamber").string()});
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    EXPECT_EQ(runTamber({"--check", (dir / "Tracks.tamber").string()}).status, 0);
#ifdef TAMBER_HAVE_LIBBLURAY
    test::BlurayPlayer player(fs::path(valueOf(built.out, "folder: ")));
    ASSERT_TRUE(player.playing());
    BLURAY_TITLE_INFO* title = bd_get_playlist_info(player.bd(), 1, 0);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->clip_count, 1u);
    EXPECT_EQ(title->clips[0].video_stream_count, 1);
    EXPECT_EQ(title->clips[0].audio_stream_count, 9);
    EXPECT_EQ(title->clips[0].pg_stream_count, 8);
    EXPECT_EQ(title->clips[0].ig_stream_count, 1);
    bd_free_title_info(title);
#endif
}

} // namespace
