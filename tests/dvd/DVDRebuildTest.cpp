// Rebuilding a one-title DVD whose title was encoded in parts side by side: with nothing changed,
// the joined multiplex comes from the encode cache under its parts' keys, no ffmpeg starts, and the disc
// is the first build's byte for byte; with the source touched, the title is encoded again. A
// stand-in ffmpeg on TAMBER_TOOLS counts its runs and hands each to the real one.
#include "dvd/DVDAuthor.h"
#include "encode/TitleParts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

// Short enough for a test clip; a real build keeps its two-minute threshold.
const Encoder::PartRules testRules{6, 3};

class DVDRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe missing";
        const std::string real = run({"sh", "-c", "command -v ffmpeg"}).out;
        writeFile(tools / "ffmpeg", "#!/bin/sh\necho run >> \"" + (tools / "runs").string() + "\"\nexec " +
                                        real.substr(0, real.find('\n')) + " \"$@\"\n");
        fs::permissions(tools / "ffmpeg", fs::perms::owner_all);
        const std::string probe = run({"sh", "-c", "command -v ffprobe"}).out;
        fs::create_symlink(probe.substr(0, probe.find('\n')), tools / "ffprobe");
        setenv("TAMBER_TOOLS", tools.path().c_str(), 1);

        source = dir / "noise.mp4";
        const auto made = run({"nice", "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=size=720x576:rate=25:duration=13,noise=alls=16:allf=t", "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=48000:duration=13", "-c:v", "libx264", "-preset",
                               "ultrafast", "-crf", "22", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                               source.string()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    void TearDown() override { unsetenv("TAMBER_TOOLS"); }

    Project project() const {
        Project p;
        p.format = DiscFormat::dvd;
        p.standard = TVStandard::pal;
        p.aspect = AspectRatio::standard;
        p.twoPass = false;
        MediaItem item;
        item.name = "Noise";
        item.path = source.string();
        item.info.codec = "h264";
        item.info.width = 720;
        item.info.height = 576;
        item.info.fps = 25;
        item.info.duration = 13;
        item.info.audio = "AAC stereo";
        item.inPoint = 1;
        item.chapters.push_back(Chapter{UUID::random(), 7.3, ""});
        p.media.push_back(item);
        return p;
    }

    // Builds into dir/name with the shared work folder and its cache; the log, and how many times
    // ffmpeg ran.
    std::pair<std::string, int> build(const std::string& name) {
        std::error_code ignored;
        fs::remove(tools / "runs", ignored);
        std::string log;
        fs::create_directories(dir / "work");
        BuildContext ctx(BuildInputs{project(), dir / "work", dir / name, dir / "work" / "Encoded"},
                         [&](const std::string& l) { log += l + "\n"; }, [](const std::string&, double) {});
        width = ctx.encodeWidth();
        DVDAuthor::build(ctx, 6'000'000, testRules);
        const std::string runs = fs::exists(tools / "runs") ? readFile(tools / "runs") : "";
        return {log, int(std::count(runs.begin(), runs.end(), '\n'))};
    }

    std::map<std::string, std::string> files(const std::string& name) const {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::directory_iterator(dir / name / "VIDEO_TS"))
            all[entry.path().filename().string()] = readFile(entry.path());
        return all;
    }

    TempDir tools, dir;
    fs::path source;
    int width = 0;
};

} // namespace

TEST_F(DVDRebuild, NothingChangedStartsNoFFmpegAndWritesTheSameDisc) {
    const auto [firstLog, firstRuns] = build("first");
    if (width < 2) GTEST_SKIP() << "one encode at a time: the title is never split";
    std::smatch split;
    ASSERT_TRUE(std::regex_search(firstLog, split, std::regex("Noise: encoded in ([0-9]+) parts side by side, joined")))
        << firstLog;
    const int parts = std::stoi(split[1]);
    EXPECT_EQ(firstRuns, parts + 1) << "each part and the join";

    const auto [againLog, againRuns] = build("again");
    EXPECT_EQ(againRuns, 0) << againLog;
    // The joined multiplex itself is reused, keyed by its parts: no part is copied out of the
    // cache and joined again (a long title's joined picture is too big to key by its bytes).
    EXPECT_NE(againLog.find("Joining Noise: reused from an earlier build"), std::string::npos) << againLog;
    EXPECT_EQ(againLog.find("(part "), std::string::npos) << againLog;
    const auto first = files("first"), again = files("again");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), again.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(again.count(name)) << name;
        EXPECT_TRUE(again.at(name) == bytes) << name << " differs from the first build's";
    }

    // A source touched since: its parts and the join are made anew, not taken from the cache.
    fs::last_write_time(source, fs::last_write_time(source) + std::chrono::seconds(5));
    const auto [touchedLog, touchedRuns] = build("touched");
    EXPECT_EQ(touchedRuns, parts + 1) << touchedLog;
}
