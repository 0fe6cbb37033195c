// A one-title BDMV folder assembled by hand from our files and the ffmpeg clip, read by the
// programs Linux players are built on: libbluray (bd_info, bd_list_titles) and ffmpeg's bluray:.
#include "bluray/BDClipInfo.h"
#include "bluray/BDIndex.h"
#include "bluray/BDMovieObjects.h"
#include "bluray/BDPlaylist.h"
#include "bluray/HDClip.h"
#include "bluray/HDMV.h"
#include "bluray/M2TS.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <regex>

#ifdef TAMBER_HAVE_LIBBLURAY
#include <libbluray/bluray.h>
#endif

namespace tamber {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The folder as the author lays it out: the four files and their backups, the clip, and the
// folders a player expects even when empty.
fs::path oneTitleDisc(const fs::path& root, const fs::path& clip) {
    makeDiscFolders(root);
    const fs::path bdmv = root / "BDMV";
    const fs::path stream = copyOfClip(clip, bdmv / "STREAM" / "00001.m2ts");
    M2TS::compact(stream, 48'000'000);
    const M2TSInfo info = M2TS::scan(stream);

    const BDStream video = clipVideo(), sound = clipSound();
    const std::int64_t start45 = info.firstPTS / 2, end45 = info.lastPTS / 2 + 1800;

    const std::vector<std::pair<fs::path, Bytes>> files = {
        {"index.bdmv", BDFiles::index(0, std::nullopt, {1}, false, false, 3)},
        {"MovieObject.bdmv", BDFiles::movieObjects({{{HDMV::jumpTitle(1)}, false},
                                                    {{HDMV::playPL(1), HDMV::breakCommand}, false}},
                                                   false)},
        {"PLAYLIST/00001.mpls",
         BDFiles::playlist({{1, int(start45), int(end45), 0, 0}}, {sound, video},
                           {{0, int(start45)}, {0, int(start45 + 2 * 45000)}, {0, int(start45 + 4 * 45000)}}, false)},
        {"CLIPINF/00001.clpi", BDFiles::clipInfo(info, {video, sound}, start45, end45, 6'000'000, false)},
    };
    putWithBackups(bdmv, files);
    return root;
}

TEST(BDMVFolder, OneTitleDiscOpensInLibbluray) {
    if (!haveTool("bd_info") || !haveTool("bd_list_titles")) GTEST_SKIP() << "libbluray-bin missing";
    std::string why;
    const auto clip = hdClip(&why);
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    ASSERT_TRUE(clip) << why;
    TempDir dir;
    const fs::path disc = oneTitleDisc(dir / "DISC", *clip);

    const auto info = run({"bd_info", disc.string()});
    ASSERT_EQ(info.status, 0) << info.out << info.err;
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(First Play supported\s*:\s*yes)"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(HDMV titles\s*:\s*1\b)"))) << info.out;

    const auto titles = run({"bd_list_titles", "-l", disc.string()});
    ASSERT_EQ(titles.status, 0) << titles.out << titles.err;
    EXPECT_TRUE(std::regex_search(titles.out, std::regex(R"(00001\.mpls)"))) << titles.out;
    EXPECT_TRUE(std::regex_search(titles.out, std::regex(R"(duration: 00:00:06 chapters:\s*3\b)"))) << titles.out;
}

// ffmpeg's bluray: protocol (5.1) opens only discs with a playlist of three minutes or more, so
// the 6 s disc is read the way it reads one: through libbluray's title information and stream,
// and the played bytes then go to ffprobe.
TEST(BDMVFolder, LibblurayPlaysThePlaylist) {
#ifndef TAMBER_HAVE_LIBBLURAY
    GTEST_SKIP() << "libbluray-dev missing";
#else
    if (!haveTool("ffprobe")) GTEST_SKIP() << "ffprobe missing";
    std::string why;
    const auto clip = hdClip(&why);
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    ASSERT_TRUE(clip) << why;
    TempDir dir;
    const fs::path disc = oneTitleDisc(dir / "DISC", *clip);

    const std::unique_ptr<BLURAY, decltype(&bd_close)> bd(bd_open(disc.c_str(), nullptr), bd_close);
    ASSERT_TRUE(bd);
    ASSERT_EQ(bd_get_titles(bd.get(), TITLES_ALL, 0), 1u);
    const std::unique_ptr<BLURAY_TITLE_INFO, decltype(&bd_free_title_info)> title(bd_get_playlist_info(bd.get(), 1, 0),
                                                                                 bd_free_title_info);
    ASSERT_TRUE(title);
    EXPECT_NEAR(double(title->duration) / 90000, 6.0, 0.05);
    ASSERT_EQ(title->chapter_count, 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_NEAR(double(title->chapters[i].start) / 90000, 2.0 * i, 0.001) << i;
    ASSERT_EQ(title->clip_count, 1u);
    const auto& clipInfo = title->clips[0];
    ASSERT_EQ(clipInfo.video_stream_count, 1);
    EXPECT_EQ(clipInfo.video_streams[0].pid, 0x1011);
    EXPECT_EQ(clipInfo.video_streams[0].coding_type, 0x1B);
    ASSERT_EQ(clipInfo.audio_stream_count, 1);
    EXPECT_EQ(clipInfo.audio_streams[0].pid, 0x1100);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clipInfo.audio_streams[0].lang)), "eng");

    // Playing the title from its in time to its out time, through the entry-point map, gives
    // the whole clip, and ffprobe finds 6 s of pictures in it.
    ASSERT_EQ(bd_select_playlist(bd.get(), 1), 1);
    std::string played;
    std::vector<unsigned char> buffer(6144 * 16);
    for (int n; (n = bd_read(bd.get(), buffer.data(), int(buffer.size()))) > 0;) played.append(buffer.begin(), buffer.begin() + n);
    const fs::path stream = disc / "BDMV" / "STREAM" / "00001.m2ts";
    EXPECT_EQ(played.size(), fs::file_size(stream));
    writeFile(dir / "played.m2ts", played);
    const auto probed = run({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                             (dir / "played.m2ts").string()});
    ASSERT_EQ(probed.status, 0) << probed.err;
    double seconds = 0;
    std::from_chars(probed.out.data(), probed.out.data() + probed.out.size(), seconds);  // whatever the locale
    EXPECT_NEAR(seconds, 6.0, 0.1) << probed.out;
#endif
}

} // namespace
} // namespace tamber
