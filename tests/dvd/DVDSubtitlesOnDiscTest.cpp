// Subtitles as they reach the finished VOB: every unit in a PES packet of its own with its own
// time stamp, also for cues at the very start of a title and cues close together, read back by
// spuunmux, ffprobe and mpv.
#include "dvd/DVDAuthor.h"
#include "media/JsonFields.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

// Seconds of a spuunmux time, "h:mm:ss.ff".
double seconds(const std::string& text) {
    std::smatch m;
    static const std::regex time(R"((\d+):(\d+):(\d+(?:\.\d+)?))");
    if (!std::regex_match(text, m, time)) return -1;
    return std::stod(m[1]) * 3600 + std::stod(m[2]) * 60 + JsonFields::decimal(m[3].str()).value_or(-1);
}

// The start of every unit spuunmux decodes, in stream order.
std::vector<double> unitStarts(const fs::path& vob, const fs::path& into) {
    auto r = run({"env", "-C", into.string(), "spuunmux", "-F", "PAL", "-s", "0", "-o", "unit", vob.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string xml = readFile(into / "unit.xml");
    std::vector<double> starts;
    static const std::regex spu(R"re(<spu[^>]*start="([^"]+)")re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), spu); it != std::sregex_iterator(); ++it)
        starts.push_back(seconds((*it)[1]));
    return starts;
}

} // namespace

TEST(DVDSubtitlesOnDisc, EachUnitItsOwnPacketFromTheStart) {
    if (!haveTool("ffmpeg") || !haveTool("spuunmux") || !haveTool("ffprobe")) GTEST_SKIP() << "tools missing";
    TempDir dir;
    Project project;
    project.format = DiscFormat::dvd;
    project.standard = TVStandard::pal;
    project.aspect = AspectRatio::standard;
    project.twoPass = false;

    // Four titles: a cue at 0.0, at 0.04 and at 0.1 s, and two cues 0.1 s apart.
    const std::vector<std::vector<std::pair<std::string, std::string>>> tracks = {
        {{"00:00:00,000", "00:00:01,000"}},
        {{"00:00:00,040", "00:00:01,000"}},
        {{"00:00:00,100", "00:00:01,000"}},
        {{"00:00:00,500", "00:00:00,600"}, {"00:00:00,600", "00:00:01,500"}},
    };
    const std::vector<std::vector<double>> cueTimes = {{0.0}, {0.04}, {0.1}, {0.5, 0.6}};
    auto source = dir / "clip.mp4";
    auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "libx264",
                     "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", source.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        std::string srt;
        int n = 0;
        for (const auto& [from, to] : tracks[i]) srt += std::to_string(++n) + "\n" + from + " --> " + to + "\nHi\n\n";
        const auto file = dir / ("subs" + std::to_string(i) + ".srt");
        writeFile(file, srt);
        MediaItem item;
        item.name = "Clip " + std::to_string(i + 1);
        item.path = source.string();
        item.info.codec = "h264";
        item.info.width = 320;
        item.info.height = 240;
        item.info.fps = 25;
        item.info.duration = 2;
        item.info.audio = "AAC stereo";
        SubtitleTrack subs;
        subs.language = "en";
        subs.path = file.string();
        subs.shownAtStart = true;
        item.subtitles.push_back(subs);
        project.media.push_back(item);
    }

    fs::create_directories(dir / "work");
    BuildContext ctx(project, dir / "work", dir / "disc", [](const std::string&) {}, [](const std::string&, double) {});
    ASSERT_EQ(DVDAuthor::build(ctx, 4'000'000).folder, dir / "disc");
    const fs::path vob = dir / "disc" / "VIDEO_TS" / "VTS_01_1.VOB";
    ASSERT_TRUE(fs::exists(vob));

    // spuunmux: per title the blank unit at the first picture, then one picture per cue at its time.
    fs::create_directories(dir / "spu");
    const std::vector<double> starts = unitStarts(vob, dir / "spu");
    std::size_t units = 0;
    for (const auto& cues : cueTimes) units += 1 + cues.size();
    ASSERT_EQ(starts.size(), units) << readFile(dir / "spu" / "unit.xml");
    std::size_t at = 0;
    for (std::size_t t = 0; t < cueTimes.size(); ++t) {
        const double blank = starts[at++];
        for (double cue : cueTimes[t]) EXPECT_NEAR(starts[at++] - blank, cue, 0.02) << "title " << t + 1;
    }

    // ffprobe: one packet per unit, each with its own time stamp.
    auto packets = run({"ffprobe", "-v", "error", "-select_streams", "s", "-show_entries", "packet=pts_time", "-of",
                        "csv=p=0", vob.string()});
    ASSERT_EQ(packets.status, 0) << packets.err;
    std::istringstream lines(packets.out);
    std::size_t listed = 0;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) ++listed;
    EXPECT_EQ(listed, units) << packets.out;

    // mpv decodes the subtitle stream without an error.
    if (haveTool("mpv")) {
        auto play = run({"mpv", "--no-config", "--sid=1", "--vo=null", "--ao=null", vob.string()});
        EXPECT_EQ(play.status, 0) << play.err;
        EXPECT_EQ((play.out + play.err).find("rror"), std::string::npos) << play.out << play.err;
    }
}
