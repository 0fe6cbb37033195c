/*
 * Checks the encode job built for a slideshow, from its ffmpeg arguments to the finished video.
 * slideshowItem writes small pictures to a temporary folder, Encoder::slideshowJob turns them into
 * inputs, a filter and a length, and Encoder::run feeds drawn frames to ffmpeg. The first tests
 * only read the job's fields and need no tools; the later ones encode, count frames, look at a
 * pixel and cancel. The build context has to outlive the run, as it carries the cancel request.
 */
#include "encode/SlideshowJob.h"

#include "PictureJobSupport.h"
#include "outcome/BuildError.h"
#include "encode/EncodeRunner.h"
#include "pipeline/DiscKinds.h"

#include <gtest/gtest.h>

#include <thread>

namespace tamber {
namespace {

using namespace test;
namespace fs = std::filesystem;

// A slideshow item of `count` pictures; with 5.5 s slides and 1 s cross-fades two slides last 10 s.
MediaItem slideshowItem(const TempDir& dir, int count, double slideLength) {
    // Neighbouring slides overlap by the fade, so the length is count × slide - (count - 1) ×
    // fade: 2 × 5.5 - 1 = 10 s. The fade is left at its default.
    MediaItem item;
    item.kind = MediaKind::slideshow;
    item.name = "Holiday";
    Slideshow show;
    show.slideLength = slideLength;
    const QColor colours[] = {Qt::red, Qt::blue, Qt::green};
    for (int i = 0; i < count; ++i) {
        std::string path = writePicture(dir / ("slide" + std::to_string(i) + ".png"), colours[i % 3]);
        show.slides.push_back(Slide{UUID::random(), path, std::nullopt, std::nullopt});
    }
    item.slideshow = show;
    return item;
}

// A part of a frame counts as a whole one: 10 s at 29.97 fps is 299.7 and gives 300, while an
// exact 250 stays 250. Infinity and NaN give 0, as neither can be converted to a whole number.
TEST(SlideshowJob, frameCountsRoundUp) {
    EXPECT_EQ(Encoder::slideshowFrames(10, 25), 250);
    EXPECT_EQ(Encoder::slideshowFrames(10, 30000.0 / 1001), 300);
    EXPECT_EQ(Encoder::slideshowFrames(std::numeric_limits<double>::infinity(), 25), 0);
    EXPECT_EQ(Encoder::slideshowFrames(std::nan(""), 25), 0);
}

TEST(SlideshowJob, inputsFilterAndFormat) {
    TempDir dir;
    Project project = Project::newProject("Show", DiscFormat::dvd, TVStandard::pal, false);
    MediaItem item = slideshowItem(dir, 2, 5.5);
    // Names a file that was never made, so the job must do without it.
    item.slideshow->music = (dir / "deleted.mp3").string();
    auto ctx = contextFor(project, dir / "Work");
    EncodeJob job = Encoder::slideshowJob(item, project, kindFacts(project), 5'000'000, dir / "out.mpg", *ctx);
    ASSERT_EQ(job.inputs.size(), 2u);
    // Frames arrive raw through ffmpeg's standard input. They are drawn with square pixels at
    // 1024x576, and the filter then squeezes them to the disc's 720x576.
    EXPECT_EQ(job.inputs[0], (std::vector<std::string>{"-f", "rawvideo", "-pix_fmt", "bgra", "-s", "1024x576", "-r",
                                                        "25/1", "-i", "pipe:0"}));
    EXPECT_TRUE(holds(job.inputs[1], {"-f", "lavfi"}));  // the music file is gone: silence
    EXPECT_DOUBLE_EQ(job.duration, 10);
    EXPECT_NE(job.filter.find("[1:a]aresample=48000,aformat="), std::string::npos);
    // The sound is padded first and cut second, so it has the exact length whether the music is
    // shorter or longer than the show. The closing fade takes 2 s and starts at 10 - 2 = 8.
    EXPECT_NE(job.filter.find(",apad,atrim=0:10.000,afade=t=out:st=8.000:d=2[a]"), std::string::npos);
    EXPECT_EQ(job.filter.rfind("[0:v]scale=720:576", 0), 0u);
    EXPECT_TRUE(holds(job.format, {"-t", "10.000"}));
    // Tells the runner that it has to supply the frames that the first input waits for.
    EXPECT_TRUE(job.stdinFrames);

    // A show shorter than 2 s fades out from its start; music that exists is looped.
    MediaItem short_ = slideshowItem(dir, 1, 1.5);
    std::string music = (dir / "music.wav").string();
    // An empty file will do: the job only needs it to exist, and it is never run.
    writeFile(music, "");
    short_.slideshow->music = music;
    EncodeJob brief = Encoder::slideshowJob(short_, project, kindFacts(project), 5'000'000, dir / "b.mpg", *ctx);
    // 1.5 - 2 would start the fade before the show, so the start is held at 0.
    EXPECT_NE(brief.filter.find("afade=t=out:st=0.000:d=2"), std::string::npos);
    // The loop option has to stand before the input it applies to. The file: prefix keeps a colon
    // in a path from being read as a protocol.
    EXPECT_EQ(brief.inputs[1], (std::vector<std::string>{"-stream_loop", "-1", "-i", "file:" + music}));
    short_.slideshow->loopMusic = false;
    EXPECT_EQ(Encoder::slideshowJob(short_, project, kindFacts(project), 5'000'000, dir / "b.mpg", *ctx).inputs[1],
              (std::vector<std::string>{"-i", "file:" + music}));
}

// The text must be equal for an unchanged show, or finished encodes could not be reused, and must
// differ once a picture is replaced under the same path, or an old encode would be taken for the
// new show.
TEST(SlideshowJob, cacheTextFollowsThePictureFiles) {
    TempDir dir;
    Project project = Project::newProject("Show", DiscFormat::dvd, TVStandard::pal, false);
    MediaItem item = slideshowItem(dir, 2, 5.5);
    auto ctx = contextFor(project, dir / "Work");
    std::string before = Encoder::slideshowJob(item, project, kindFacts(project), 5'000'000, dir / "o.mpg", *ctx).cacheExtra;
    EXPECT_EQ(Encoder::slideshowJob(item, project, kindFacts(project), 5'000'000, dir / "o.mpg", *ctx).cacheExtra, before);
    EXPECT_TRUE(before.ends_with("|1024x576"));
    // A different size as well as a different colour, so the file changes in more than its time.
    writePicture(item.slideshow->slides[1].path, Qt::yellow, QSize(640, 360));
    EXPECT_NE(Encoder::slideshowJob(item, project, kindFacts(project), 5'000'000, dir / "o.mpg", *ctx).cacheExtra, before);
}

// An infinite slide falls back to 5 s, which gives 2 × 5 - 1 = 9 s. The zoom that is not a number
// must not stop the job from being built.
TEST(SlideshowJob, unplayableLengthsAreGuarded) {
    TempDir dir;
    Project project = Project::newProject("Show", DiscFormat::dvd, TVStandard::pal, false);
    MediaItem item = slideshowItem(dir, 2, std::numeric_limits<double>::infinity());
    item.slideshow->kenBurns = true;
    item.slideshow->kenBurnsZoom = std::nan("");
    auto ctx = contextFor(project, dir / "Work");
    EncodeJob job = Encoder::slideshowJob(item, project, kindFacts(project), 5'000'000, dir / "o.mpg", *ctx);
    EXPECT_DOUBLE_EQ(job.duration, 9);  // slides of 5 s, the length of a new slideshow
    EXPECT_TRUE(holds(job.format, {"-t", "9.000"}));
}

TEST(SlideshowJob, slidesOfNoLengthLastHalfASecond) {
    TempDir dir;
    Project project = Project::newProject("Show", DiscFormat::dvd, TVStandard::pal, false);
    MediaItem item = slideshowItem(dir, 3, 0);
    auto ctx = contextFor(project, dir / "Work");
    EncodeJob job = Encoder::slideshowJob(item, project, kindFacts(project), 5'000'000, dir / "o.mpg", *ctx);
    // The job and the slideshow have to agree on the length, or the frames drawn and the time
    // asked of ffmpeg would drift apart. Three slides of at least half a second make at most 1.5
    // s, less if they overlap.
    EXPECT_DOUBLE_EQ(job.duration, item.slideshow->duration());
    EXPECT_LT(job.duration, 1.5 + 1e-9);
}

struct Encoded {
    TVStandard standard;
    long frames;
};

// Runs the same encode for each standard; the parameter carries the frame count expected of it.
class SlideshowEncode : public ::testing::TestWithParam<Encoded> {};

TEST_P(SlideshowEncode, tenSecondsMakeTheFramesOfTheStandard) {
    if (!haveTool("ffmpeg")) GTEST_SKIP();
    TempDir dir;
    // Video CD: the quickest encode of the disc kinds, at the same frame rates.
    Project project = Project::newProject("Show", DiscFormat::vcd, GetParam().standard, false);
    MediaItem item = slideshowItem(dir, 2, 5.5);
    item.slideshow->kenBurns = true;
    auto ctx = contextFor(project, dir / "Work");
    const fs::path out = dir / "show.mpg";
    Encoder::run(Encoder::slideshowJob(item, project, kindFacts(project), 1'150'000, out, *ctx), *ctx, "Holiday");
    // Counted by ffprobe from the finished file, so a frame lost between the writer, the pipe and
    // the encoder would show. NTSC needs 300 because 299.7 is rounded up.
    EXPECT_EQ(countedFrames(out), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Standards, SlideshowEncode,
                         ::testing::Values(Encoded{TVStandard::pal, 250}, Encoded{TVStandard::ntsc, 300}));

TEST(SlideshowJob, aPhotoshopSlideShowsItsPicture) {
    if (!haveTool("ffmpeg") || !haveTool("convert")) GTEST_SKIP() << "ffmpeg or ImageMagick is missing";
    TempDir dir;
    const fs::path slide = dir / "slide.psd";
    // Image 0 is the merged picture, then one layer: a red document, not a grey one.
    auto made = run({"convert", "-size", "320x180", "xc:rgb(220,20,30)", "(", "-size", "320x180", "xc:rgb(220,20,30)",
                     "-set", "label", "Red", ")", "-depth", "8", slide.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    Project project = Project::newProject("Show", DiscFormat::vcd, TVStandard::pal, false);
    MediaItem item;
    item.kind = MediaKind::slideshow;
    item.name = "Photoshop";
    Slideshow show;
    // A single slide has nothing to fade into, so its frames show one picture throughout.
    show.slideLength = 1;
    show.slides.push_back(Slide{UUID::random(), slide.string(), std::nullopt, std::nullopt});
    item.slideshow = show;
    auto ctx = contextFor(project, dir / "Work");
    const fs::path out = dir / "show.mpg";
    Encoder::run(Encoder::slideshowJob(item, project, kindFacts(project), 1'150'000, out, *ctx), *ctx, "Photoshop");
    // The middle pixel of a decoded frame, as ffmpeg sees it.
    RunResult frame = run({"ffmpeg", "-v", "error", "-i", out.string(), "-frames:v", "1", "-vf",
                           "crop=2:2:iw/2:ih/2,scale=1:1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(frame.status, 0) << frame.err;
    // One pixel of three bytes: red, green and blue.
    ASSERT_EQ(frame.out.size(), 3u);
    // The bytes are chars, which may be signed, and 220 would then read as -36. The bounds are
    // wide because the colour passes through a lossy encode at a low rate.
    EXPECT_GT(std::uint8_t(frame.out[0]), 170);
    EXPECT_LT(std::uint8_t(frame.out[1]), 80);
    EXPECT_LT(std::uint8_t(frame.out[2]), 80);
}

TEST(SlideshowJob, cancellingStopsTheFrameWriter) {
    if (!haveTool("ffmpeg")) GTEST_SKIP();
    TempDir dir;
    Project project = Project::newProject("Show", DiscFormat::dvd, TVStandard::pal, false);
    // 3 × 200 s less two fades of a second is 598 s, or 14'950 frames at 25 fps, so the encode is
    // still running when the cancel comes.
    MediaItem item = slideshowItem(dir, 3, 200);
    auto ctx = contextFor(project, dir / "Work");
    // Cancels from a second thread, because run does not return until the encode ends.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ctx->cancel();
    });
    try {
        Encoder::run(Encoder::slideshowJob(item, project, kindFacts(project), 4'000'000, dir / "long.mpg", *ctx), *ctx, "Long");
        // Reached only if run returns normally, which would mean that the cancel was ignored.
        ADD_FAILURE() << "a cancelled encode finished";
    } catch (const BuildError& e) {
        // Tells a cancel from a failed encode, since both arrive as a BuildError.
        EXPECT_TRUE(e.isCancelled());
    }
    // A thread that is still joinable when destroyed ends the program, and this one also uses the
    // context declared above.
    canceller.join();
}

} // namespace
} // namespace tamber
