/*
 * Runs whole trims on generated PAL clips and checks the resulting stream, the log and the work
 * folder. An item with in and out points goes to the smart cut, which either copies the middle and
 * encodes the ends or encodes the range whole, and reports which through the build context. The
 * last test reaches the same path through the passthrough decision and the job runner.
 */
#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "encode/EncodeRunner.h"
#include "encode/EncoderTitleJobs.h"
#include "encode/Passthrough.h"
#include "encode/SmartCut.h"

#include "EncodeFixtures.h"
#include "pipeline/DiscKinds.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace tamber;

namespace {

// A PAL DVD picture in a transport stream, groups of 15 pictures, closed only when asked.
std::string dvdSource(const std::filesystem::path& file, int seconds, bool closed) {
    // The groups must keep their 15 pictures for the cuts to be predictable, so the threshold
    // rules out key pictures at scene changes.
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=720x576:r=25:d=" + std::to_string(seconds),
                                     "-c:v", "mpeg2video", "-b:v", "4000k", "-g", "15", "-bf", "2",
                                     "-sc_threshold", "1000000000", "-aspect", "16:9"};
    if (closed) args.insert(args.end(), {"-flags", "+cgop"});
    return test::makeClip(file, args);
}

// The media facts are filled in by hand, not probed, so they have to agree with the clip passed
// in: 720x576 at 25 pictures a second.
MediaItem trimmed(const std::string& path, double duration, double in, double out) {
    MediaItem item;
    item.name = "Trimmed";
    item.path = path;
    item.info.width = 720;
    item.info.height = 576;
    item.info.fps = 25;
    item.info.duration = duration;
    item.inPoint = in;
    item.outPoint = out;
    return item;
}

Project palDVD() {
    Project p;
    p.format = DiscFormat::dvd;
    p.standard = TVStandard::pal;
    p.aspect = AspectRatio::wide;
    return p;
}

// A build context that keeps its log lines.
struct Build {
    // Guards the lines. A mutex also makes Build impossible to copy or move, which keeps the
    // "this" held by the log callback valid.
    std::mutex lock;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> onLog;
    // Declared last, so the members its callback uses are built before it and destroyed after it.
    BuildContext ctx;

    Build(const Project& project, const std::filesystem::path& work)
        : ctx(project, work, work / "disc",
              [this](const std::string& line) {
                  {
                      std::lock_guard guard(lock);
                      lines.push_back(line);
                  }
                  // Called once the lock is released, so a hook may itself call logged() without a
                  // deadlock.
                  if (onLog) onLog(line);
              },
              [](const std::string&, double) {}) {}

    bool logged(const std::string& text) {
        std::lock_guard guard(lock);
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; });
    }
    bool loggedStart(const std::string& text) {
        std::lock_guard guard(lock);
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(text); });
    }
};

// Looks for the head, middle and tail files directly in the folder; they must be gone however the
// cut ends.
bool piecesLeft(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("smart-head-") || name.starts_with("smart-mid-") || name.starts_with("smart-tail-"))
            return true;
    }
    return false;
}

} // namespace

TEST(SmartCut, ClosedGroupsAreCutAtTheEndsOnly) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    MediaItem item = trimmed(dvdSource(dir / "closed.ts", 60, true), 60, 10, 50);
    Build build(palDVD(), dir.path());

    SmartCut::make(item, palDVD(), kindFacts(palDVD()), 6'000'000, build.ctx);

    auto out = SmartCut::streamFile(item, palDVD(), dir.path());
    // From 10 to 50 s at 25 pictures a second makes 1000, whichever of them were copied.
    EXPECT_EQ(SmartCut::frameCount(out, "mpegvideo", nullptr), 1000);
    auto plan = SmartCut::keyFramePlan(item, 25);
    ASSERT_TRUE(plan);
    // The plan is worked out again to build the expected line, so the test does not depend on
    // where the encoder placed its groups. It also proves that the copy was made, as a whole
    // encode would give the same count.
    EXPECT_TRUE(build.logged("Trimmed: trimmed by smart rendering (" + std::to_string(plan->headFrames + plan->tailFrames) +
                             " frames encoded at the cuts, " + std::to_string(plan->copyFrames) + " copied)"));
    auto decoded = test::run({"ffmpeg", "-v", "error", "-xerror", "-f", "mpegvideo", "-i", out.string(), "-f", "null", "-"});
    EXPECT_EQ(decoded.status, 0);
    // ffmpeg can report a damaged picture and still exit with 0, so its messages must be empty
    // too.
    EXPECT_EQ(decoded.err, "");
    EXPECT_FALSE(piecesLeft(dir.path()));
}

TEST(SmartCut, OpenGroupsAreEncodedWhole) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    MediaItem item = trimmed(dvdSource(dir / "open.ts", 5, false), 5, 1, 4);
    Build build(palDVD(), dir.path());

    SmartCut::make(item, palDVD(), kindFacts(palDVD()), 6'000'000, build.ctx);

    // B pictures at the start of an open group refer to the group before it, which a copy would
    // leave behind. The range is therefore encoded whole: (4 - 1) * 25 = 75 pictures.
    EXPECT_TRUE(build.logged("Trimmed: trimmed range encoded whole (its key frames do not allow a clean copy)"));
    EXPECT_EQ(SmartCut::frameCount(SmartCut::streamFile(item, palDVD(), dir.path()), "mpegvideo", nullptr), 75);
    EXPECT_FALSE(piecesLeft(dir.path()));
}

TEST(SmartCut, CancelLeavesNoPieces) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    MediaItem item = trimmed(dvdSource(dir / "closed.ts", 6, true), 6, 1, 5);
    Build build(palDVD(), dir.path());
    // Cancelled as the middle copy starts.
    build.onLog = [&](const std::string& line) {
        if (line.find("smart-mid-") != std::string::npos) build.ctx.cancel();
    };

    try {
        SmartCut::make(item, palDVD(), kindFacts(palDVD()), 6'000'000, build.ctx);
        FAIL() << "the cut went on";
    } catch (const BuildError& error) {
        // A cancel must be told apart from a failed encode, which would be a BuildError as well.
        EXPECT_TRUE(error.isCancelled());
    }
    EXPECT_FALSE(piecesLeft(dir.path()));
}

TEST(SmartCut, TrimmedCopyJobThroughTheRunner) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    std::string source = test::makeClip(
        dir / "camera.ts", {"-f", "lavfi", "-i", "testsrc2=s=720x576:r=25:d=6", "-f", "lavfi", "-i",
                            "sine=r=48000:d=6", "-c:v", "mpeg2video", "-b:v", "4000k", "-maxrate", "8000k",
                            "-bufsize", "1835008", "-g", "15", "-bf", "2", "-flags", "+cgop", "-sc_threshold",
                            "1000000000", "-aspect", "16:9", "-c:a", "ac3", "-ac", "2"});
    MediaItem item = trimmed(source, 6, 1, 5);
    item.info.audio = "AC3 stereo";
    Project project = palDVD();
    ASSERT_TRUE(Passthrough::facts(source));
    auto decision = Passthrough::decide(item, project, kindFacts(project));
    // The copy job below is built from this decision, so any other outcome ends the test here. The
    // clip's rate limits, buffer, AC-3 sound and 16:9 shape are set with that in mind.
    ASSERT_EQ(decision.reason, "trimmed: the picture is copied and only the cuts are encoded");

    Build build(project, dir.path());
    auto output = dir / "title.mpg";
    Encoder::run(Encoder::copyJob(item, project, kindFacts(project), decision, output, dir.path(), {}), build.ctx, item.name);

    EXPECT_TRUE(build.loggedStart("Trimmed: trimmed by smart rendering ("));
    auto frames = test::run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                             "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", output.string()});
    // The first 22 characters end with the picture count, (5 - 1) * 25 = 100; whatever ffprobe
    // adds after it is ignored.
    EXPECT_EQ(frames.out.substr(0, 22), "mpeg2video,720,576,100");
    auto sound = test::run({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                            "stream=codec_name,channels", "-of", "csv=p=0", output.string()});
    EXPECT_EQ(sound.out, "ac3,2\n");
}
