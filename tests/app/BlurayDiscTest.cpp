// A Blu-ray disc built end to end by `tamber --build` from generated media and judged as Linux
// players meet it: libbluray's bd_info and bd_list_titles, ffprobe, udfinfo, mpv, libbluray's
// own navigator pressing the remote's keys, and `tamber --check` on good and damaged discs.
#include "app/CommandLineSupport.h"
#include "app/DiscMediaSupport.h"
#include "media/MediaProbe.h"
#include "model/ProjectFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <regex>

#ifdef TAMBER_HAVE_LIBBLURAY
#include <libbluray/bluray.h>
#include <libbluray/keys.h>
#include <libbluray/overlay.h>
#endif

using namespace tamber;
using namespace tamber::test::cli;
namespace fs = std::filesystem;

namespace {

// Two titles (A: 3 s with chapters at 1 and 2 s, a second sound track and English subtitles;
// B: 2 s), one menu of three buttons stacked from the top (A, B, A's third chapter), pop-up on.
fs::path makeProject(const fs::path& folder, DiscFormat format, std::string* why) {
    // A source that cannot be made ends the work with an empty path, which callers must test for
    // before they build; `why` then holds the reason.
    fs::create_directories(folder / "Assets");
    const fs::path a = folder / "Assets" / "A.mp4", b = folder / "Assets" / "B.mp4";
    if (!makeClip(a, 3, why) || !makeClip(b, 2, why)) return {};
    const auto tone = test::run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "sine=frequency=660:sample_rate=48000:duration=3", "-ac", "2",
                                 (folder / "Assets" / "Tone.wav").string()});
    if (tone.status != 0) {
        *why = tone.err;
        return {};
    }
    test::writeFile(folder / "Assets" / "A.srt", "1\n00:00:00,500 --> 00:00:02,000\nHello\n");

    Project p = Project::newProject("BD", format, TVStandard::pal, true);
    p.discSize = format == DiscFormat::hdDVD ? DiscSize::dvd5 : DiscSize::bd25;
    p.popUpMenu = true;
    MediaItem first = video("A", a);
    // The start of a title is a chapter too, so marks at 1 and 2 s make three chapters. Chapter
    // targets count from 0: the 2 used for the third button means the chapter at 2 s.
    first.chapters = {{UUID::random(), 1, ""}, {UUID::random(), 2, ""}};
    SoundTrack sound;
    sound.language = "de";
    sound.path = (folder / "Assets" / "Tone.wav").string();
    first.soundTracks.push_back(sound);
    SubtitleTrack subtitles;
    subtitles.path = (folder / "Assets" / "A.srt").string();
    first.subtitles.push_back(subtitles);
    p.media.push_back(first);
    p.media.push_back(video("B", b));

    DiscMenu menu;
    menu.name = "Main";
    const PlayTarget targets[] = {PlayTarget::media(p.media[0].id), PlayTarget::media(p.media[1].id),
                                  PlayTarget::chapter(p.media[0].id, 2)};
    // The frames begin at 300, 500 and 700 and are 120 high, which leaves 80 lines between
    // neighbours. The order matters to the navigation test, where one Down from the first button
    // has to reach B.
    for (int i = 0; i < 3; ++i) {
        MenuElement element;
        element.kind = ElementKind::shape({0.2, 0.3, 0.6, 1}, 0);
        element.frame = {660, 300.0 + 200 * i, 600, 120};
        menu.elements.push_back(element);
        MenuButton button;
        button.name = "Button " + std::to_string(i + 1);
        button.elementIDs = {element.id};
        button.target = targets[i];
        menu.buttons.push_back(button);
    }
    p.menus.push_back(menu);
    p.firstPlay = PlayTarget::firstMenu();
    ProjectFile::write(p, folder / "BD.tamber");
    return folder / "BD.tamber";
}

// The PIDs of the file's streams, each once (ffprobe lists them under the programme too).
std::vector<std::string> streamIDs(const fs::path& file) {
    // The order in which ffprobe first names the streams is kept, so callers can compare the whole
    // list.
    const auto probed =
        test::run({"ffprobe", "-v", "error", "-show_entries", "stream=id", "-of", "csv=p=0", file.string()});
    std::vector<std::string> ids;
    for (const std::string& line : lines(probed.out))
        if (!line.empty() && std::ranges::find(ids, line) == ids.end()) ids.push_back(line);
    return ids;
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    return fs::exists(a) && fs::exists(b) && test::readFile(a) == test::readFile(b);
}

// Overwrites without inserting, so the file keeps its length and all that follows keeps its
// offset. A patch that would run past the end fails the test and leaves the file alone; the ASSERT
// returns from this function only, not from its caller.
void patch(const fs::path& file, std::size_t at, const std::string& bytes) {
    std::string all = test::readFile(file);
    ASSERT_LE(at + bytes.size(), all.size());
    all.replace(at, bytes.size(), bytes);
    test::writeFile(file, all);
}

// The disc is built once for all the tests here; `tamber --build`'s output is kept beside it.
class BlurayDisc : public ::testing::Test {
protected:
    // Runs once before the first test. Without the tools, or without a project, it leaves project_
    // empty, and SetUp then decides for each test whether to skip or fail.
    static void SetUpTestSuite() {
        if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) return;
        const fs::path dir = test::sharedFixture("bluray-disc", make, {TAMBER_EXE});
        if (!why_.empty()) return;
        project_ = dir / "BD" / "BD.tamber";
        // The result of the build is read back from the files that make wrote, so built_ is filled
        // from the folder itself and does not depend on make having run in this process.
        built_ = {std::stoi(test::readFile(dir / "status")), test::readFile(dir / "out"), test::readFile(dir / "err")};
    }

    // Status and output are written down before the status is judged, so a failed build leaves its
    // messages in the folder too. The three file names must match those read in SetUpTestSuite.
    static bool make(const fs::path& dir) {
        const fs::path project = makeProject(dir / "BD", DiscFormat::bluray, &why_);
        if (project.empty()) return false;
        const test::RunResult built = runTamber({"--build", project.string()});
        test::writeFile(dir / "status", std::to_string(built.status));
        test::writeFile(dir / "out", built.out);
        test::writeFile(dir / "err", built.err);
        return built.status == 0;
    }

    // Missing tools skip a test, while a project or build that failed is an error. Both a skip and
    // a failed ASSERT here keep the test's body from running, so the bodies can rely on a finished
    // disc.
    void SetUp() override {
        if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg missing";
        ASSERT_FALSE(project_.empty()) << why_;
        ASSERT_EQ(built_.status, 0) << built_.out << built_.err;
    }

    // The paths are taken from what the build printed, so these tests also depend on its "folder:
    // " and "image: " lines.
    static fs::path folder() { return fs::path(valueOf(built_.out, "folder: ")); }
    static fs::path image() { return fs::path(valueOf(built_.out, "image: ")); }
    static fs::path bdmv() { return folder() / "BDMV"; }

    // Static, because GoogleTest makes a new fixture object for each test while the disc is
    // shared. Tests must therefore leave the disc as it is and damage only copies.
    static inline fs::path project_;
    static inline std::string why_;
    static inline test::RunResult built_;
};

TEST_F(BlurayDisc, BuildsAndPasses) {
    EXPECT_TRUE(std::ranges::any_of(lines(built_.out), [](const std::string& l) {
        return l.starts_with("BDMV written: 2 titles, 1 menus, ");
    })) << built_.out;
    const auto checked = runTamber({"--check", project_.string()});
    EXPECT_EQ(checked.status, 0) << checked.out;
    // Two titles and one menu each have a stream and a playlist, which makes three of both, but
    // the menu is not counted as a title.
    EXPECT_TRUE(hasLine(checked.out, "Disc check: Blu-ray: 3 streams, 3 playlists, 8 movie objects, 2 titles"))
        << checked.out;
}

TEST_F(BlurayDisc, LibblurayReadsFolderAndImage) {
    if (!test::haveTool("bd_info")) GTEST_SKIP() << "bd_info missing";
    // The same disc is read as a plain folder and through the image's file system, so a fault in
    // the image alone shows up under its own trace.
    for (const fs::path& disc : {folder(), image()}) {
        SCOPED_TRACE(disc.string());
        const auto info = test::run({"bd_info", disc.string()});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("First Play supported: yes"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("Top menu supported  : yes"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("HDMV titles         : 2"), std::string::npos) << info.out;
    }
}

// bd_list_titles counts the chapters of every playlist; the report says the same.
TEST_F(BlurayDisc, TitlesListedAsTheReportSays) {
    if (!test::haveTool("bd_list_titles")) GTEST_SKIP() << "bd_list_titles missing";
    const auto listed = test::run({"bd_list_titles", "-l", image().string()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::string report = test::readFile(folder().parent_path() / "BD Report.txt");
    // The first group is the number of chapters and the second the playlist; they are swapped
    // below, so title A gives "00001 3". Lines of the listing that describe no title do not match
    // and are passed over.
    const std::regex row(R"(chapters:\s+(\d+).*\(playlist: (\d{5})\.mpls\))");
    std::vector<std::string> seen;
    for (const std::string& line : lines(listed.out)) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        seen.push_back(m[2].str() + " " + m[1].str());
        const std::string count = m[1].str() + (m[1].str() == "1" ? " chapter" : " chapters");
        // The part before the count cannot cross a line end, so the count must stand in the
        // playlist's own line of the report. The comma and space before it keep "1 chapter" from
        // matching the end of "11 chapters", and the comma after it keeps it from matching "1
        // chapters".
        EXPECT_TRUE(std::regex_search(report, std::regex("PLAYLIST/" + m[2].str() + R"(\.mpls: [^\n]*, )" + count + ",")))
            << line << "\n" << report;
    }
    // The menu's playlist is listed along with those of the two titles.
    EXPECT_EQ(seen.size(), 3u) << listed.out;
    EXPECT_EQ(seen.front(), "00001 3") << "A's chapters at 0, 1 and 2 s";
}

TEST_F(BlurayDisc, StreamsBackupsAndImage) {
    // A has one stream more for its second sound track (0x1101) and one for its subtitles
    // (0x1200). 0x1400 carries the buttons: the pop-up menu in the titles, the disc menu in 01001.
    EXPECT_EQ(streamIDs(bdmv() / "STREAM" / "00001.m2ts"),
              (std::vector<std::string>{"0x1011", "0x1100", "0x1101", "0x1200", "0x1400"}));
    EXPECT_EQ(streamIDs(bdmv() / "STREAM" / "00002.m2ts"), (std::vector<std::string>{"0x1011", "0x1100", "0x1400"}));
    EXPECT_EQ(streamIDs(bdmv() / "STREAM" / "01001.m2ts"), (std::vector<std::string>{"0x1011", "0x1100", "0x1400"}));
    // 6144 bytes are 32 packets of 192 bytes, and a stream has to end on such a whole unit.
    for (const auto& entry : fs::directory_iterator(bdmv() / "STREAM"))
        EXPECT_EQ(fs::file_size(entry.path()) % 6144, 0u) << entry.path();
    // The index and the movie objects, three playlists and three clip information files make
    // eight. The directories are listed rather than the names written out, so the count below also
    // catches a file too many. Streams have no backup.
    std::vector<fs::path> backed{"index.bdmv", "MovieObject.bdmv"};
    for (const char* sub : {"PLAYLIST", "CLIPINF"})
        for (const auto& entry : fs::directory_iterator(bdmv() / sub)) backed.push_back(fs::path(sub) / entry.path().filename());
    EXPECT_EQ(backed.size(), 8u);
    for (const fs::path& name : backed)
        EXPECT_EQ(test::run({"cmp", (bdmv() / name).string(), (bdmv() / "BACKUP" / name).string()}).status, 0) << name;
    if (test::haveTool("udfinfo")) {
        const auto udf = test::run({"udfinfo", image().string()});
        EXPECT_TRUE(hasLine(udf.out, "udfrev=2.50")) << udf.out;
    }
    if (test::haveTool("mpv")) {
        // Null outputs let mpv play without a screen or sound card, and the frame limit ends the
        // run.
        const auto played = test::run({"mpv", "--no-config", "--vo=null", "--ao=null", "--frames=50",
                                       "--bluray-device=" + image().string(), "bd://"});
        EXPECT_EQ(played.status, 0) << played.out << played.err;
    }
}

// Each damage a disc can come to gives its own sentence and fails the check.
TEST_F(BlurayDisc, DamageFailsTheCheck) {
    // Each entry damages a fresh copy in one way; `damage` is given the BDMV folder, from which
    // the image is found two levels up. Changes by 2048 bytes keep the image on whole sectors, so
    // only the size its file system records can give them away, while 100 bytes leave a broken
    // sector and another sentence. The last entry keeps 100 sectors, which ends before the anchor
    // that UDF readers look for at sector 256.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
        std::string sentence;
    } cases[] = {
        {"a changed BACKUP byte", [](const fs::path& b) { patch(b / "BACKUP/PLAYLIST/00001.mpls", 20, "\x7f"); },
         "BACKUP/PLAYLIST/00001.mpls is not the same as PLAYLIST/00001.mpls."},
        {"a removed clip information file", [](const fs::path& b) { fs::remove(b / "CLIPINF/00002.clpi"); },
         "STREAM/00002.m2ts has no CLIPINF/00002.clpi."},
        {"a stream cut by 100 bytes",
         [](const fs::path& b) {
             const fs::path s = b / "STREAM/00001.m2ts";
             fs::resize_file(s, fs::file_size(s) - 100);
         },
         "STREAM/00001.m2ts does not end on a whole 6144-byte unit."},
        {"a playlist naming a missing clip",
         [](const fs::path& b) {
             // The clip's number is found together with the "M2TS" that follows it, so another
             // "00002" in the file is not hit by mistake. Only the five digits are replaced, which
             // leaves the playlist's layout whole.
             const std::string bytes = test::readFile(b / "PLAYLIST/00002.mpls");
             patch(b / "PLAYLIST/00002.mpls", bytes.find("00002M2TS"), "00009");
         },
         "PLAYLIST/00002.mpls plays clip 00009, which is not on the disc."},
        {"a movie object jumping to a missing title",
         [](const fs::path& b) {
             // The length 8 must be given: the literal contains zero bytes, and without a length
             // the string would end after its first two.
             patch(b / "MovieObject.bdmv", 54, std::string("\x21\x81\x00\x00\x00\x00\x00\x09", 8));
         },
         "Movie object 0 jumps to title 9, which is not there."},
        // The image beside the disc folder (b is Build/BD/BDMV).
        {"an image cut short by a sector",
         [](const fs::path& b) {
             const fs::path image = b.parent_path().parent_path() / "BD.iso";
             fs::resize_file(image, fs::file_size(image) - 2048);
         },
         "The disc image \"BD.iso\" does not end where its file system does: it was cut short or padded."},
        {"an image padded by a sector",
         [](const fs::path& b) {
             const fs::path image = b.parent_path().parent_path() / "BD.iso";
             fs::resize_file(image, fs::file_size(image) + 2048);
         },
         "The disc image \"BD.iso\" does not end where its file system does: it was cut short or padded."},
        {"an image cut inside a sector",
         [](const fs::path& b) {
             const fs::path image = b.parent_path().parent_path() / "BD.iso";
             fs::resize_file(image, fs::file_size(image) - 100);
         },
         "The disc image \"BD.iso\" ends inside a sector: it was cut short or padded."},
        {"an image cut before its file system",
         [](const fs::path& b) { fs::resize_file(b.parent_path().parent_path() / "BD.iso", 100 * 2048); },
         "The disc image \"BD.iso\" has no file system."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir copy;
        // The whole project folder is copied with its build, so the disc shared by the other tests
        // stays whole and no damage adds to the one before.
        const auto copied = test::run({"cp", "-a", project_.parent_path().string(), copy.path().string()});
        ASSERT_EQ(copied.status, 0) << copied.err;
        const fs::path project = copy / "BD" / "BD.tamber";
        c.damage(copy / "BD" / "Build" / "BD" / "BDMV");
        const auto checked = runTamber({"--check", project.string()});
        EXPECT_EQ(checked.status, 1) << checked.out;
        // One damage can break several rules: the patched playlist, for one, also differs from its
        // BACKUP copy. The test therefore looks for its sentence among the lines and does not
        // compare the whole output.
        EXPECT_TRUE(hasLine(checked.out, "Disc check problem: " + c.sentence)) << checked.out;
    }
}

#ifdef TAMBER_HAVE_LIBBLURAY
// What libbluray reported during one run of play, in the order of its events. It stays empty when
// the disc cannot be opened.
struct Played {
    std::vector<int> playlists;
    std::vector<int> chaptersAfterKeys;  // chapter events once the last key was pressed
    bool popUpOpened = false;
};

// Plays the disc from First Play. In the menu the keys of `menuKeys` are pressed one by one;
// with `popUpKeys`, the pop-up key opens the title's pop-up menu as soon as it is offered and
// those keys are pressed in it.
Played play(const fs::path& disc, const std::vector<std::uint32_t>& menuKeys,
            const std::vector<std::uint32_t>& popUpKeys) {
    Played s;
    const std::unique_ptr<BLURAY, decltype(&bd_close)> bd(bd_open(disc.c_str(), nullptr), bd_close);
    EXPECT_TRUE(bd);
    if (!bd) return s;
    int drawn = 0;
    // libbluray takes a plain function pointer, so the lambda can capture nothing and reaches the
    // counter through the handle. Only pictures drawn on the interactive plane count; subtitles
    // and the opening or clearing of a plane do not.
    bd_register_overlay_proc(bd.get(), &drawn, [](void* handle, const BD_OVERLAY* const o) {
        if (o && o->plane == BD_OVERLAY_IG && o->cmd == BD_OVERLAY_DRAW && o->img) ++*static_cast<int*>(handle);
    });
    EXPECT_EQ(bd_play(bd.get()), 1);
    std::vector<unsigned char> buffer(6144 * 8);
    std::size_t menuPressed = 0, popUpPressed = 0;
    bool menuShown = false;
    int drawnAtPopUp = 0;
    // Two limits end the loop on any disc: 20000 reads in all, or 50 in a row without data. A
    // single empty read is no sign of the end, since bd_read_ext also returns 0 when it only has
    // an event to report.
    for (int rounds = 0, quiet = 0; rounds < 20000 && quiet < 50; ++rounds) {
        BD_EVENT event{};
        const int n = bd_read_ext(bd.get(), buffer.data(), int(buffer.size()), &event);
        if (event.event == BD_EVENT_PLAYLIST) s.playlists.push_back(int(event.param));
        if (event.event == BD_EVENT_MENU && event.param == 1) menuShown = true;
        // Chapter events before the last key come from the title simply playing on, so they are
        // left out. The keys are sent further down in the round, so the first event kept here was
        // read after the last of them.
        if (event.event == BD_EVENT_CHAPTER && !popUpKeys.empty() && popUpPressed == popUpKeys.size())
            s.chaptersAfterKeys.push_back(int(event.param));
        // An offer that comes before the menu keys are used up is passed over, so the pop-up is
        // opened only once the menu has been worked through. The number of pictures drawn so far
        // is noted before the key is sent.
        if (event.event == BD_EVENT_POPUP && event.param == 1 && !popUpKeys.empty() && !s.popUpOpened &&
            menuPressed == menuKeys.size()) {
            s.popUpOpened = true;
            drawnAtPopUp = drawn;
            bd_user_input(bd.get(), -1, BD_VK_POPUP);
        }
        if (event.event == BD_EVENT_ERROR) ADD_FAILURE() << "libbluray error " << event.param;
        // A key is sent only when buttons have been drawn: for the menu any picture will do, for
        // the pop-up one drawn after it was opened, since the count already includes the menu's.
        // At most one of these keys goes out per round, so the navigator reads on between two
        // presses.
        if (menuShown && menuPressed < menuKeys.size() && drawn > 0)
            bd_user_input(bd.get(), -1, menuKeys[menuPressed++]);
        else if (s.popUpOpened && popUpPressed < popUpKeys.size() && drawn > drawnAtPopUp)
            bd_user_input(bd.get(), -1, popUpKeys[popUpPressed++]);
        quiet = n <= 0 ? quiet + 1 : 0;
        if (n < 0) break;
    }
    return s;
}
#endif

// The menu plays after First Play; Down and Enter play the second button's title. In the first
// title, the pop-up key opens its pop-up menu, and its third chapter button seeks straight there.
TEST_F(BlurayDisc, MenusWorkInLibbluray) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    // No pop-up keys are given, so the pop-up is never opened in this run. Playlist 1001 is the
    // menu and 2 is title B.
    const Played down = play(image(), {BD_VK_DOWN, BD_VK_ENTER}, {});
    ASSERT_GE(down.playlists.size(), 2u) << ::testing::PrintToString(down.playlists);
    EXPECT_EQ(down.playlists[0], 1001);
    EXPECT_EQ(down.playlists[1], 2);

    // Enter alone takes the menu's first button, title A. In the pop-up, two steps to the right
    // lead from the first chapter button to the third.
    const Played popUp = play(folder(), {BD_VK_ENTER}, {BD_VK_RIGHT, BD_VK_RIGHT, BD_VK_ENTER});
    ASSERT_GE(popUp.playlists.size(), 2u) << ::testing::PrintToString(popUp.playlists);
    EXPECT_EQ(popUp.playlists[1], 1);
    EXPECT_TRUE(popUp.popUpOpened);
    ASSERT_FALSE(popUp.chaptersAfterKeys.empty());
    // libbluray counts chapters from 1, so 3 is the one at 2 s. It has to be the first event after
    // the keys: if Enter had no effect, the title would play on and could report chapter 2 first.
    EXPECT_EQ(popUp.chaptersAfterKeys.front(), 3) << ::testing::PrintToString(popUp.chaptersAfterKeys);
#endif
}

} // namespace

namespace {

// A project of one title from `clip` with chapters at those times, no menus.
fs::path oneTitle(const fs::path& folder, DiscFormat format, DiscSize size, const fs::path& clip,
                  const std::vector<double>& chapters) {
    // The project and its build lie directly in `folder`, so a test finds the disc under Build/One
    // and the report beside it. With no menus, First Play goes straight to the title.
    Project p = Project::newProject("One", format, TVStandard::pal, true);
    p.discSize = size;
    p.popUpMenu = true;
    MediaItem item = video("Clip", clip);
    for (double t : chapters) item.chapters.push_back({UUID::random(), t, ""});
    p.media.push_back(item);
    p.firstPlay = PlayTarget::media(item.id);
    ProjectFile::write(p, folder / "One.tamber");
    return folder / "One.tamber";
}

} // namespace

// "HD DVD" is a Blu-ray folder multiplexed at 18 Mb/s: the pop-up's multiplex (its chapter row)
// runs at that rate (its packets arrive on the grid of 188 bytes at 18 Mb/s, never closer) and
// the clip information's recording rate follows it.
TEST(BlurayKinds, HDDVDAt18Megabits) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    std::string why;
    ASSERT_TRUE(makeClip(dir / "clip.mp4", 3, &why)) << why;
    const fs::path project = oneTitle(dir.path(), DiscFormat::hdDVD, DiscSize::dvd5, dir / "clip.mp4", {1, 2});
    const auto built = runTamber({"--build", project.string()});
    ASSERT_EQ(built.status, 0) << built.out;
    // The packet times below say something about the rate only if the pop-up was really
    // multiplexed in, so that step is confirmed first.
    EXPECT_NE(built.out.find("Adding the pop-up menu to Clip"), std::string::npos) << built.out;
    const std::string stream = test::readFile(dir / "Build" / "One" / "BDMV" / "STREAM" / "00001.m2ts");
    // Keeps the loop from passing on an empty or tiny stream, where `closest` would hold its
    // starting value or rest on a few packets.
    ASSERT_GT(stream.size(), 192u * 100);
    std::int64_t closest = std::numeric_limits<std::int64_t>::max();
    // Each packet takes 192 bytes: a 4-byte header with its arrival time, then the 188 bytes of
    // the transport packet. The loop starts at the second one because each is compared with the
    // one before.
    for (size_t at = 192; at + 192 <= stream.size(); at += 192) {
        const auto ats = [&](size_t from) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(stream.data() + from);
            // The arrival time is the low 30 bits of the header, high byte first; the mask drops
            // the two top bits, which are not part of it.
            return std::int64_t(p[0] & 0x3F) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        };
        // The 30-bit clock wraps after about 40 s. Adding its full range before the remainder
        // keeps the gap right across a wrap: from 1073741000 to 1432 it is 2256, not a negative
        // number.
        const std::int64_t gap = (ats(at) - ats(at - 192) + (std::int64_t(1) << 30)) % (std::int64_t(1) << 30);
        closest = std::min(closest, gap);
    }
    // 188 bytes are 1504 bits, times 27,000,000 is 40,608,000,000; divided by 18,000,000 this
    // gives 2256. A smaller gap would mean a higher rate, and a larger one that no two packets
    // ever follow each other at full speed.
    EXPECT_EQ(closest, 40'608'000'000 / 18'000'000);  // 27 MHz ticks of one packet at 18 Mb/s
    const std::string report = test::readFile(dir / "Build" / "One Report.txt");
    // The recording rate counts the 4-byte headers too: 18 × 192 / 188 is 18.38, printed as 18.4.
    EXPECT_NE(report.find("recording rate 18.4 Mb/s"), std::string::npos) << report;
    EXPECT_EQ(runTamber({"--check", project.string()}).status, 0);
}

// A 4K title from an HDR10 source keeps HDR10: the index's 4K extension says so, the clip is HEVC
// (coding type 0x24) and the stream still carries PQ and the mastering display.
TEST(BlurayKinds, UHDKeepsHDR10) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    const fs::path source = dir / "hdr.mp4";
    // The source carries all that HDR10 needs: 10-bit pictures, BT.2020 colours, the PQ curve
    // (smpte2084), a mastering display and light levels. It is only 320x180, so the 2160p expected
    // in the report also shows that the build scales it up.
    const auto made = test::run(
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=1",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx265", "-preset",
         "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
         "log-level=error:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:master-display=G(13250,34500)"
         "B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):max-cll=1000,400:hdr10=1",
         "-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc", "-c:a", "aac", "-shortest",
         source.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const fs::path project = oneTitle(dir.path(), DiscFormat::uhdBluray, DiscSize::bd66, source, {});
    const auto built = runTamber({"--build", project.string()});
    ASSERT_EQ(built.status, 0) << built.out;
    const fs::path bdmv = dir / "Build" / "One" / "BDMV";
    const std::string report = test::readFile(dir / "Build" / "One Report.txt");
    EXPECT_NE(report.find("  Version: 0300 (Ultra HD Blu-ray)"), std::string::npos) << report;
    EXPECT_NE(report.find("  UHD disc information: disc type 5, 4K; pictures: HDR10"), std::string::npos) << report;
    EXPECT_NE(report.find("PID 0x1011: HEVC video, 3840×2160 progressive (2160p), 25 fps, 16:9, HDR10 BT.2020"),
              std::string::npos)
        << report;
    const std::string clip = test::readFile(bdmv / "CLIPINF" / "00001.clpi");
    // The two bytes are the video's PID, 0x1011, high byte first.
    EXPECT_NE(clip.find(std::string("\x10\x11", 2)), std::string::npos);
    const fs::path stream = bdmv / "STREAM" / "00001.m2ts";
    const auto colour = test::run({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                   "stream=codec_name,profile,color_transfer", "-of", "default=nw=1", stream.string()});
    EXPECT_NE(colour.out.find("color_transfer=smpte2084"), std::string::npos) << colour.out;
    EXPECT_NE(colour.out.find("codec_name=hevc"), std::string::npos) << colour.out;
    // The mastering display belongs to the decoded pictures, not to the stream's general
    // description, so frames have to be shown. The interval stops after one packet, which saves
    // decoding the whole 4K clip.
    const auto frames = test::run({"ffprobe", "-v", "error", "-select_streams", "v", "-show_frames", "-read_intervals",
                                   "%+#1", stream.string()});
    EXPECT_NE(frames.out.find("side_data_type=Mastering display metadata"), std::string::npos);
    if (test::haveTool("bd_info")) {
        const auto info = test::run({"bd_info", (dir / "Build" / "One").string()});
        EXPECT_NE(info.out.find("HDR10"), std::string::npos) << info.out;
    }
}
