// Menus and pop-up menus of ours played in libbluray, the navigator Linux players use. Our
// interactive-graphics streams are multiplexed into the clips by ffmpeg as graphics streams whose
// type is then set to interactive; the menu shows its lit button where we put it, the arrow keys
// move between buttons, and the buttons' commands play the title, a chapter or the menu again.
#include "bluray/BDClipInfo.h"
#include "bluray/BDIndex.h"
#include "bluray/BDMovieObjects.h"
#include "bluray/BDPlaylist.h"
#include "bluray/BlurayNavigation.h"
#include "bluray/HDClip.h"
#include "bluray/M2TS.h"
#include "bluray/MenuGraphics.h"
#include "bluray/PopUpMenu.h"

#include <gtest/gtest.h>

#include <memory>

#ifdef TAMBER_HAVE_LIBBLURAY
#include <libbluray/bluray.h>
#include <libbluray/keys.h>
#include <libbluray/overlay.h>
#endif

namespace tamber {
namespace {

using namespace test;
namespace fs = std::filesystem;

BDStream graphicsStream() {
    BDStream s;
    s.pid = 0x1400;
    s.codingType = 0x91;
    s.kind = BDStream::Kind::ig;
    s.aspect = 3;
    s.lang = "eng";
    return s;
}

// One title (the clip, chapters at 0, 2 and 4 s) and one menu of two buttons side by side: the
// left plays the title, the right its third chapter.
Project menuProject() {
    Project p;
    p.format = DiscFormat::bluray;
    p.discSize = DiscSize::bd25;
    MediaItem item;
    item.name = "Film";
    item.path = "/m/film.m2ts";
    item.info.duration = 6;
    item.info.fps = 25;
    item.chapters = {{UUID::random(), 2, ""}, {UUID::random(), 4, ""}};
    item.endAction = PlayTarget::stop();
    p.media.push_back(item);
    DiscMenu menu;
    menu.name = "Main";
    for (int b = 0; b < 2; ++b) {
        MenuElement element;
        element.kind = ElementKind::shape({0.2, 0.3, 0.4, 1}, 0);
        element.frame = {300.0 + 800 * b, 500, 500, 100};
        menu.elements.push_back(element);
        MenuButton button;
        button.name = b == 0 ? "Play" : "Chapter 3";
        button.elementIDs = {element.id};
        button.target = b == 0 ? PlayTarget::media(item.id) : PlayTarget::chapter(item.id, 2);
        menu.buttons.push_back(button);
    }
    p.menus.push_back(menu);
    return p;
}

// Writes one clip's stream, clip information and playlist; the stream is already in place.
void finishClip(const fs::path& bdmv, int number, const std::vector<BDStream>& streams, bool menu) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d", number);
    const fs::path stream = bdmv / "STREAM" / (std::string(name) + ".m2ts");
    M2TS::compact(stream, 48'000'000);
    const M2TSInfo info = M2TS::scan(stream);
    const int start45 = int(info.firstPTS / 2), end45 = int(info.lastPTS / 2 + 1800);
    std::vector<BDFiles::Mark> marks{{0, start45}};
    if (!menu)
        for (int s : {2, 4}) marks.push_back({0, start45 + s * 45000});
    const std::vector<std::pair<fs::path, Bytes>> files = {
        {"CLIPINF/" + std::string(name) + ".clpi", BDFiles::clipInfo(info, streams, start45, end45, 6'000'000, false)},
        {"PLAYLIST/" + std::string(name) + ".mpls",
         BDFiles::playlist({{number, start45, end45, menu ? 2 : 0, 0}}, streams, marks, false)},
    };
    putWithBackups(bdmv, files);
}

// The clip with a graphics stream on PID 0x1400: ffmpeg multiplexes it as presentation graphics,
// then its stream type becomes interactive graphics.
bool withGraphics(const fs::path& av, const Bytes& sup, const fs::path& stream, const fs::path& supFile, std::string* why) {
    put(supFile, sup);
    const auto muxed = run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", av.string(), "-i", supFile.string(), "-map",
                            "0:v", "-map", "0:a", "-map", "1:0", "-c", "copy", "-streamid", "0:0x1011", "-streamid",
                            "1:0x1100", "-streamid", "2:0x1400", "-muxrate", "16M", "-f", "mpegts", "-mpegts_m2ts_mode",
                            "1", "-copyts", stream.string()});
    if (muxed.status != 0) {
        *why = muxed.err;
        return false;
    }
    M2TS::setStreamType(stream, 0x1400, 0x91);
    return true;
}

// The disc, or an empty path with the reason when ffmpeg could not multiplex the graphics. With
// popUp the title carries its pop-up menu.
fs::path menuDisc(const fs::path& root, const fs::path& work, const fs::path& clip, const Project& p, bool popUp,
                  std::string* why) {
    const fs::path bdmv = root / "BDMV";
    makeDiscFolders(root);
    fs::create_directories(work);
    const BlurayAuthor::Objects objects = BlurayAuthor::Objects::of(p);

    if (popUp) {
        const fs::path av = copyOfClip(clip, work / "title1-av.m2ts");
        const M2TSInfo info = M2TS::scan(av);
        const auto rows = PopUpMenu::rows(p, 0, objects.lastMenu());
        const Bytes sup = PopUpMenu::graphics(*rows, p.menus[0].highlightColor, p.menus[0].activateColor, 3,
                                              info.firstPTS, info.lastPTS, PopUpMenu::Layout::full);
        if (!withGraphics(av, sup, bdmv / "STREAM" / "00001.m2ts", work / "popup1.sup", why)) return {};
        finishClip(bdmv, 1, {clipVideo(), clipSound(), graphicsStream()}, false);
    } else {
        copyOfClip(clip, bdmv / "STREAM" / "00001.m2ts");
        finishClip(bdmv, 1, {clipVideo(), clipSound()}, false);
    }

    const fs::path av = copyOfClip(clip, work / "menu1-av.m2ts");
    const Bytes sup = BlurayAuthor::graphics(p.menus[0], p, objects, 3, M2TS::scan(av).firstPTS);
    if (!withGraphics(av, sup, bdmv / "STREAM" / "01001.m2ts", work / "menu1.sup", why)) return {};
    finishClip(bdmv, 1001, {clipVideo(), clipSound(), graphicsStream()}, true);

    const std::vector<std::pair<fs::path, Bytes>> files = {
        {"index.bdmv", BDFiles::index(0, 1, {objects.title(0)}, false, false, 3)},
        {"MovieObject.bdmv", BDFiles::movieObjects(BlurayAuthor::movieObjects(p, objects), false)},
    };
    putWithBackups(bdmv, files);
    return root;
}

#ifdef TAMBER_HAVE_LIBBLURAY
struct Drawn {
    int x, y, w, h;
};

struct Session {
    std::vector<int> playlists;
    std::vector<int> chapters;
    std::vector<Drawn> drawn;  // interactive-graphics pictures drawn, in order
    bool menuShown = false;
    bool popUpOffered = false;
};

void overlay(void* handle, const BD_OVERLAY* const o) {
    if (!o || o->plane != BD_OVERLAY_IG || o->cmd != BD_OVERLAY_DRAW || !o->img) return;
    static_cast<Session*>(handle)->drawn.push_back({o->x, o->y, o->w, o->h});
}

// Plays from First Play; once a menu shows (with openPopUp: once the title offers its pop-up
// menu, which the pop-up key then opens), presses the keys one by one, then plays on.
Session play(const fs::path& disc, const std::vector<std::uint32_t>& keys, bool openPopUp = false) {
    Session s;
    const std::unique_ptr<BLURAY, decltype(&bd_close)> bd(bd_open(disc.c_str(), nullptr), bd_close);
    EXPECT_TRUE(bd);
    if (!bd) return s;
    bd_register_overlay_proc(bd.get(), &s, overlay);
    EXPECT_EQ(bd_play(bd.get()), 1);
    std::vector<unsigned char> buffer(6144 * 8);
    size_t pressed = 0;
    for (int rounds = 0, quiet = 0; rounds < 20000 && quiet < 50; ++rounds) {
        BD_EVENT event{};
        const int n = bd_read_ext(bd.get(), buffer.data(), int(buffer.size()), &event);
        if (event.event == BD_EVENT_PLAYLIST) s.playlists.push_back(int(event.param));
        if (event.event == BD_EVENT_CHAPTER) s.chapters.push_back(int(event.param));
        if (event.event == BD_EVENT_MENU && event.param == 1) s.menuShown = true;
        if (event.event == BD_EVENT_POPUP && event.param == 1 && openPopUp && !s.popUpOffered) {
            s.popUpOffered = true;
            bd_user_input(bd.get(), -1, BD_VK_POPUP);
        }
        if (event.event == BD_EVENT_ERROR) ADD_FAILURE() << "libbluray error " << event.param;
        if ((s.menuShown || s.popUpOffered) && pressed < keys.size() && !s.drawn.empty()) bd_user_input(bd.get(), -1, keys[pressed++]);
        quiet = n <= 0 ? quiet + 1 : 0;
        if (n < 0) break;
    }
    return s;
}
#endif

TEST(BlurayMenuPlay, ButtonsRunInLibbluray) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    std::string why;
    const auto clip = hdClip(&why);
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    ASSERT_TRUE(clip) << why;
    const Project p = menuProject();

    // Each case: the keys, where the pictures were drawn (the lit button, then the next lit or the
    // activated one) and whether the title played through its second chapter.
    const struct {
        const char* what;
        std::vector<std::uint32_t> keys;
        std::vector<int> drawnAt;
        bool fromTheStart;
    } cases[] = {
        {"enter on the first lit button", {BD_VK_ENTER}, {300, 300}, true},
        {"right, then enter", {BD_VK_RIGHT, BD_VK_ENTER}, {300, 1100, 1100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path disc = menuDisc(dir / "DISC", dir / "Work", *clip, p, false, &why);
        ASSERT_FALSE(disc.empty()) << why;
        const Session s = play(disc, c.keys);
        EXPECT_TRUE(s.menuShown);
        std::vector<int> drawnAt;
        for (const Drawn& d : s.drawn) {
            drawnAt.push_back(d.x);
            EXPECT_EQ(d.y, 500);
            EXPECT_EQ(d.w, 500);
            EXPECT_EQ(d.h, 122);  // the frame and the underline's room below it
        }
        EXPECT_EQ(drawnAt, c.drawnAt);
        EXPECT_EQ(s.playlists, (std::vector<int>{1001, 1}));
        const bool second = std::find(s.chapters.begin(), s.chapters.end(), 2) != s.chapters.end();
        EXPECT_EQ(second, c.fromTheStart) << ::testing::PrintToString(s.chapters);
        EXPECT_NE(std::find(s.chapters.begin(), s.chapters.end(), 3), s.chapters.end()) << "played to the last chapter";
    }
#endif
}

// The title's pop-up menu (chapters 1 to 3 above, Menu below) opens with the pop-up key over the
// playing title: its buttons are drawn at their places, and they jump to a chapter or back to
// the menu.
TEST(BlurayMenuPlay, PopUpMenuRunsInLibbluray) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    std::string why;
    const auto clip = hdClip(&why);
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    ASSERT_TRUE(clip) << why;
    Project p = menuProject();
    p.firstPlay = PlayTarget::media(p.media[0].id);

    const struct {
        const char* what;
        std::vector<std::uint32_t> keys;
        std::vector<int> playlists;
        bool toChapter3;
    } cases[] = {
        {"right twice, enter: the third chapter", {BD_VK_RIGHT, BD_VK_RIGHT, BD_VK_ENTER}, {1}, true},
        {"down, enter: back to the menu", {BD_VK_DOWN, BD_VK_ENTER}, {1, 1001}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path disc = menuDisc(dir / "DISC", dir / "Work", *clip, p, true, &why);
        ASSERT_FALSE(disc.empty()) << why;
        const Session s = play(disc, c.keys, true);
        EXPECT_TRUE(s.popUpOffered);
        // Four buttons drawn in their normal look at the rows' places when it opens.
        std::vector<std::pair<int, int>> places;
        for (const Drawn& d : s.drawn) places.emplace_back(d.x, d.y);
        for (auto place : {std::pair{142, 848}, std::pair{554, 848}, std::pair{966, 848}, std::pair{142, 916}})
            EXPECT_NE(std::find(places.begin(), places.end(), place), places.end()) << place.first << "," << place.second;
        EXPECT_EQ(s.playlists, c.playlists);
        if (c.toChapter3) {
            ASSERT_FALSE(s.chapters.empty());
            EXPECT_EQ(s.chapters.back(), 3) << ::testing::PrintToString(s.chapters);
        }
    }
#endif
}

} // namespace
} // namespace tamber
