// Every title's own sound and subtitle languages on the finished disc, in a project that mixes
// them: a DVD title set labels each stream number once for all its titles, so lsdvd and
// libdvdnav must read each title's own languages back, not its neighbour's.
#include "dvd/DVDAuthor.h"

#include "support/TestSupport.h"
#if TAMBER_HAVE_DVDNAV
#include "dvd/DVDNavHarness.h"
#endif

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

struct Title {
    std::optional<std::string> own;      // the title's own sound
    std::vector<std::string> sounds;     // own sound, then the extra tracks, as the disc must say
    std::vector<std::string> subtitles;
};

// Own sound in English unless said; extra sound tracks from a file of their own.
const std::vector<Title> titles = {
    {std::nullopt, {"en"}, {"en"}},
    {"en", {"en", "de"}, {"fr"}},
    {"fr", {"fr"}, {"en"}},
    {"en", {"en"}, {"en"}},
};

// Per title of an `lsdvd -x` listing, the languages of its sound and subtitle streams.
std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> listed(const std::string& listing) {
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> found;
    static const std::regex audio(R"(^\s*Audio: \d+, Language: (\S+))");
    static const std::regex subtitle(R"(^\s*Subtitle: \d+, Language: (\S+))");
    std::istringstream lines(listing);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Title: ", 0) == 0) found.emplace_back();
        else if (!found.empty() && std::regex_search(line, m, audio)) found.back().first.push_back(m[1]);
        else if (!found.empty() && std::regex_search(line, m, subtitle)) found.back().second.push_back(m[1]);
    }
    return found;
}

} // namespace

TEST(DVDLanguages, EachTitleKeepsItsOwnLanguages) {
    if (!haveTool("ffmpeg") || !haveTool("lsdvd")) GTEST_SKIP() << "tools missing";
    TempDir dir;
    Project project;
    project.format = DiscFormat::dvd;
    project.standard = TVStandard::pal;
    project.aspect = AspectRatio::standard;
    project.twoPass = false;

    const auto source = dir / "clip.mp4";
    const auto sound = dir / "sound.wav";
    auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "libx264",
                     "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", source.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=660:sample_rate=48000:duration=2",
                sound.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    writeFile(dir / "subs.srt", "1\n00:00:00,200 --> 00:00:01,500\nHello\n\n");

    for (std::size_t i = 0; i < titles.size(); ++i) {
        MediaItem item;
        item.name = "Clip " + std::to_string(i + 1);
        item.path = source.string();
        item.info.codec = "h264";
        item.info.width = 320;
        item.info.height = 240;
        item.info.fps = 25;
        item.info.duration = 2;
        item.info.audio = "AAC stereo";
        item.language = titles[i].own;
        for (std::size_t j = 1; j < titles[i].sounds.size(); ++j) {
            SoundTrack track;
            track.language = titles[i].sounds[j];
            track.path = sound.string();
            item.soundTracks.push_back(track);
        }
        for (const std::string& lang : titles[i].subtitles) {
            SubtitleTrack subs;
            subs.language = lang;
            subs.path = (dir / "subs.srt").string();
            item.subtitles.push_back(subs);
        }
        project.media.push_back(item);
    }

    fs::create_directories(dir / "work");
    BuildContext ctx(project, dir / "work", dir / "disc", [](const std::string&) {}, [](const std::string&, double) {});
    ASSERT_EQ(DVDAuthor::build(ctx, 4'000'000).folder, dir / "disc");

    // lsdvd: title by title, each one's own languages.
    const auto listing = run({"lsdvd", "-x", (dir / "disc").string()});
    ASSERT_EQ(listing.status, 0) << listing.err;
    const auto found = listed(listing.out);
    ASSERT_EQ(found.size(), titles.size()) << listing.out;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(found[i].first, titles[i].sounds) << "title " << i + 1 << "\n" << listing.out;
        EXPECT_EQ(found[i].second, titles[i].subtitles) << "title " << i + 1 << "\n" << listing.out;
    }

#if TAMBER_HAVE_DVDNAV
    // libdvdnav, playing each title, names the same languages.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        DVDNavHarness nav(dir / "disc");
        const int number = int(i) + 1;
        nav.playTitle(number);
        ASSERT_TRUE(nav.playUntil([&](const DVDNavPlace& p) { return p.domain == DVDNavPlace::Domain::title && p.title == number; }, 3))
            << "title " << number;
        EXPECT_EQ(nav.soundLanguages(int(titles[i].sounds.size())), titles[i].sounds) << "title " << number;
        EXPECT_EQ(nav.subtitleLanguages(int(titles[i].subtitles.size())), titles[i].subtitles) << "title " << number;
    }
#endif
}
