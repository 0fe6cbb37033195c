// Our movie objects run in libbluray's HDMV machine, the one Linux players use: a two-title disc
// assembled from our files and the ffmpeg clip, played from First Play.
#include "bluray/BDClipInfo.h"
#include "bluray/BDIndex.h"
#include "bluray/BDMovieObjects.h"
#include "bluray/BDPlaylist.h"
#include "bluray/BlurayNavigation.h"
#include "bluray/HDClip.h"
#include "bluray/M2TS.h"

#include <gtest/gtest.h>

#include <memory>

#ifdef TAMBER_HAVE_LIBBLURAY
#include <libbluray/bluray.h>
#endif

namespace tamber {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Two titles of the 6 s clip, each with chapter marks at 0, 2 and 4 s, and the project's movie
// objects and index.
fs::path twoTitleDisc(const fs::path& root, const fs::path& clip, const Project& project) {
    makeDiscFolders(root);
    const fs::path bdmv = root / "BDMV";
    const BDStream video = clipVideo(), sound = clipSound();

    const BlurayAuthor::Objects objects = BlurayAuthor::Objects::of(project);
    std::vector<int> titles;
    std::vector<std::pair<fs::path, Bytes>> files = {
        {"MovieObject.bdmv", BDFiles::movieObjects(BlurayAuthor::movieObjects(project, objects), false)}};
    for (int j = 0; j < objects.titles; ++j) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d", j + 1);
        const fs::path stream = copyOfClip(clip, bdmv / "STREAM" / (std::string(name) + ".m2ts"));
        M2TS::compact(stream, 48'000'000);
        const M2TSInfo info = M2TS::scan(stream);
        const std::int64_t start45 = info.firstPTS / 2, end45 = info.lastPTS / 2 + 1800;
        files.push_back({"PLAYLIST/" + std::string(name) + ".mpls",
                         BDFiles::playlist({{j + 1, int(start45), int(end45), 0, 0}}, {sound, video},
                                           {{0, int(start45)}, {0, int(start45 + 2 * 45000)}, {0, int(start45 + 4 * 45000)}},
                                           false)});
        files.push_back({"CLIPINF/" + std::string(name) + ".clpi",
                         BDFiles::clipInfo(info, {video, sound}, start45, end45, 6'000'000, false)});
        titles.push_back(objects.title(j));
    }
    files.push_back({"index.bdmv", BDFiles::index(0, std::nullopt, titles, false, false, 3)});
    putWithBackups(bdmv, files);
    return root;
}

Project twoTitles() {
    Project p;
    p.format = DiscFormat::bluray;
    for (const char* name : {"One", "Two"}) {
        MediaItem item;
        item.name = name;
        item.path = std::string("/m/") + name + ".m2ts";
        item.info.duration = 6;
        item.info.fps = 25;
        item.chapters = {{UUID::random(), 2, ""}, {UUID::random(), 4, ""}};
        item.endAction = PlayTarget::stop();
        p.media.push_back(item);
    }
    return p;
}

#ifdef TAMBER_HAVE_LIBBLURAY
struct Played {
    std::vector<int> playlists;  // in the order they started
    std::vector<int> chapters;   // each chapter as it was reached
};

// Plays the disc from First Play until the player stops (or far longer than the titles last).
Played play(const fs::path& disc) {
    Played out;
    const std::unique_ptr<BLURAY, decltype(&bd_close)> bd(bd_open(disc.c_str(), nullptr), bd_close);
    EXPECT_TRUE(bd);
    if (!bd) return out;
    EXPECT_EQ(bd_play(bd.get()), 1);
    std::vector<unsigned char> buffer(6144 * 32);
    for (int rounds = 0, quiet = 0; rounds < 100000 && quiet < 50; ++rounds) {
        BD_EVENT event{};
        const int n = bd_read_ext(bd.get(), buffer.data(), int(buffer.size()), &event);
        if (event.event == BD_EVENT_PLAYLIST) out.playlists.push_back(int(event.param));
        if (event.event == BD_EVENT_CHAPTER) out.chapters.push_back(int(event.param));
        if (event.event == BD_EVENT_ERROR) ADD_FAILURE() << "libbluray error " << event.param;
        quiet = n <= 0 ? quiet + 1 : 0;
        if (n < 0) break;
    }
    return out;
}
#endif

TEST(BlurayNavigationPlay, PlayAllAndAChapterInLibbluray) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    std::string why;
    const auto clip = hdClip(&why);
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    ASSERT_TRUE(clip) << why;

    // Play All runs both titles in order and skips their end action (stop).
    {
        Project p = twoTitles();
        p.firstPlay = PlayTarget::playAll();
        TempDir dir;
        const Played played = play(twoTitleDisc(dir / "DISC", *clip, p));
        EXPECT_EQ(played.playlists, (std::vector<int>{1, 2}));
    }
    // A chapter target starts the second title at its third mark; its end action stops the disc.
    {
        Project p = twoTitles();
        p.firstPlay = PlayTarget::chapter(p.media[1].id, 2);
        TempDir dir;
        const Played played = play(twoTitleDisc(dir / "DISC", *clip, p));
        EXPECT_EQ(played.playlists, (std::vector<int>{2}));
        const auto& c = played.chapters;
        EXPECT_NE(std::find(c.begin(), c.end(), 3), c.end()) << ::testing::PrintToString(c);
        EXPECT_EQ(std::find(c.begin(), c.end(), 2), c.end()) << "chapter 2 was skipped: " << ::testing::PrintToString(c);
    }
    // A title's end action plays the next title.
    {
        Project p = twoTitles();
        p.firstPlay = PlayTarget::media(p.media[0].id);
        p.media[0].endAction = PlayTarget::nextMedia();
        TempDir dir;
        const Played played = play(twoTitleDisc(dir / "DISC", *clip, p));
        EXPECT_EQ(played.playlists, (std::vector<int>{1, 2}));
    }
#endif
}

} // namespace
} // namespace tamber
