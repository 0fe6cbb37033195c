// `tamber --scenes`, run as a user runs it: under a German locale, without a display.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <regex>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// Runs the built program's `--scenes` mode on real files and holds its printed lines and exit
// status against exact expectations. The fixture first encodes a clip with one known cut into its
// own temporary folder; a test then hands its arguments to runTamber, which starts the program
// inside that folder, so plain file names resolve there. The cut's time is also held against
// ffmpeg's scene filter, so the expectation does not rest on the test clip's description alone.
// The remaining tests cover spacings that are not usable, a file that is no video, and paths that
// are refused.
test::RunResult runTamber(const std::vector<std::string>& args, const fs::path& folder) {
    // env takes its options first, then assignments, then the program, so this order matters. A
    // German locale writes decimals with a comma, which makes the expected "5.00" a check that
    // output ignores the locale.
    std::vector<std::string> argv{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-C", folder.string(),
                                  "LC_ALL=de_DE.UTF-8", TAMBER_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::run(argv);
}

class ScenesCommand : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in here keeps the test body from running, so the tests may rely on
    // cut.mp4 being there.
    void SetUp() override {
        if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg missing";
        // testsrc2 for 5 s, then smptebars for 10 s: one hard cut at 5 s.
        const auto made = test::run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=d=5:s=320x240:r=25", "-f", "lavfi", "-i", "smptebars=d=10:s=320x240:r=25",
                                     "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0", "-c:v", "libx264", "-preset",
                                     "ultrafast", (dir / "cut.mp4").string()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // gtest builds a new fixture object for each test, so the clip is encoded anew and files added
    // by one test are not seen by the next.
    test::TempDir dir;
};

// ffmpeg's own scene score: the times of the pictures it picks.
std::vector<double> ffmpegScenes(const fs::path& clip) {
    // showinfo logs each picture that select lets through to stderr, which is why the times are
    // read from r.err; quieting ffmpeg with `-v error` here would lose them.
    const auto r = test::run({"ffmpeg", "-hide_banner", "-nostdin", "-i", clip.string(), "-vf",
                              "select='gt(scene,0.3)',showinfo", "-f", "null", "-"});
    std::vector<double> times;
    const std::regex time("pts_time:([0-9.]+)");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), time); it != std::sregex_iterator(); ++it)
        {
        // A named copy, because from_chars works on raw pointers that must stay valid. It reads a
        // decimal point whatever the locale.
        const std::string text = (*it)[1];
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        times.push_back(value);
    }
    return times;
}

TEST_F(ScenesCommand, PrintsTheCutAndTheChaptersOnIt) {
    // 0.075 minutes is 4.5 s: the chapter on the cut at 5.00 is followed by one at 9.50. Another
    // step would give 14.00, one second before the 15 s clip ends, and none is expected there.
    const auto r = runTamber({"--scenes", "cut.mp4", "0.075"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::regex expected("cut 5\\.00 strength [0-9]+\\.[0-9]\nchapter 5\\.00\nchapter 9\\.50\n");
    EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;

    const auto theirs = ffmpegScenes(dir / "cut.mp4");
    // ASSERT, because theirs[0] is read next and would be out of range on an empty result.
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_NEAR(theirs[0], 5.0, 0.25);
}

TEST_F(ScenesCommand, MinutesThatAreNoNumberMeanFive) {
    struct Case {
        std::string minutes;
        std::string chapters;
    };
    // A five-minute spacing is 300 s, longer than the 15 s clip, so the fallback shows as a cut
    // with no chapter lines.
    const std::vector<Case> cases{
        {"x", ""}, {"0", ""}, {"-1", ""}, {"+0.075", "chapter 5.00\nchapter 9.50\n"}, {"0,075", ""},
    };
    for (const Case& c : cases) {
        const auto r = runTamber({"--scenes", "cut.mp4", c.minutes}, dir.path());
        EXPECT_EQ(r.status, 0) << c.minutes;
        const std::regex expected("cut 5\\.00 strength [0-9]+\\.[0-9]\n" + c.chapters);
        EXPECT_TRUE(std::regex_match(r.out, expected)) << c.minutes << ": " << r.out;
    }
}

TEST_F(ScenesCommand, APlainFileThatIsNoVideoPrintsNothing) {
    test::writeFile(dir / "notes.mp4", "not a video");
    const auto r = runTamber({"--scenes", "notes.mp4", "1"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

// A path that names no plain file is refused at once with a sentence: a pipe would keep ffprobe
// waiting for ever, and an empty argument once ended in an uncaught exception.
TEST_F(ScenesCommand, RefusesWhatIsNoPlainFile) {
    ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string line;
    };
    // The line for missing.mp4 stops before the reason, hence the starts_with below; the others
    // are complete with their line break.
    const std::vector<Case> cases{
        {"", "ERROR: No video was named: give the path of a video file.\n"},
        {"missing.mp4", "ERROR: The video " + (dir / "missing.mp4").string() + " could not be read: "},
        {"pipe.mp4", "ERROR: " + (dir / "pipe.mp4").string() + " is not a file Tamber can read.\n"},
        {"/dev/zero", "ERROR: /dev/zero is not a file Tamber can read.\n"},
        {".", "ERROR: " + (dir / ".").string() + " is not a file Tamber can read.\n"},
    };
    for (const Case& c : cases) {
        const auto r = runTamber({"--scenes", c.path, "1"}, dir.path());
        EXPECT_EQ(r.status, 2) << c.path << ": " << r.out << r.err;
        EXPECT_TRUE(r.out.starts_with(c.line)) << c.path << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.path << ": " << r.out;
    }
}

} // namespace
