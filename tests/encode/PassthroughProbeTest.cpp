/*
 * Runs the whole probe on clips made by ffmpeg and checks the decisions and the cache built on it.
 * Passthrough::facts probes a file and keeps the result under its path, cachedFacts only looks it
 * up, and prepare probes the titles of a project. The decide calls here are not handed any facts,
 * so they depend on a probe made earlier. A generation counter shows how many probes really took
 * place.
 */
#include "pipeline/DiscKinds.h"
#include "encode/Passthrough.h"

#include "EncodeFixtures.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

// Three seconds of 4:3 picture and stereo sound in ffmpeg's PAL DVD settings, which should pass
// the DVD rules untouched.
std::string dvdClip(const test::TempDir& dir, const std::string& name) {
    return test::makeClip(dir / name, {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=3", "-f", "lavfi", "-i",
                                       "sine=r=48000:d=3", "-target", "pal-dvd", "-s", "720x576", "-aspect", "4:3",
                                       "-ac", "2"});
}

} // namespace

TEST(PassthroughProbe, DVDClipIsCopiedOnAPALDVD) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    std::string clip = dvdClip(dir, "dvd.mpg");

    // Must come before decide, which finds the stored facts by the item's path.
    auto f = Passthrough::facts(clip);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->codec, "mpeg2video");
    EXPECT_EQ(f->width, 720);
    EXPECT_EQ(f->height, 576);
    EXPECT_NEAR(f->dar, 4.0 / 3, 0.01);
    EXPECT_TRUE(f->headerEveryGOP);
    EXPECT_EQ(f->vbvBits, 1835008);
    // The peak declared in the sequence header. With 192 kb/s of sound it makes 9.192 Mb/s, which
    // still fits on a DVD.
    EXPECT_EQ(f->peakBitRate, 9000000);
    EXPECT_LE(f->maxGOP, 0.62);
    EXPECT_GT(f->videoBitRate, 0);
    EXPECT_EQ(f->audioCodec, "ac3");
    EXPECT_EQ(f->audioChannels, 2);

    Project project;
    project.format = DiscFormat::dvd;
    project.standard = TVStandard::pal;
    project.aspect = AspectRatio::standard;
    MediaItem item;
    item.path = clip;
    item.info.duration = 3;
    item.info.fps = 25;
    auto decision = Passthrough::decide(item, project, kindFacts(project));
    EXPECT_TRUE(decision.video) << decision.reason;
    EXPECT_EQ(decision.reason, "copied as it is");
    EXPECT_EQ(decision.videoBitRate, f->videoBitRate);

    // Only the project changes; the stored facts are judged again, so a decision is not itself
    // remembered.
    project.aspect = AspectRatio::wide;
    EXPECT_EQ(Passthrough::decide(item, project, kindFacts(project)).reason, "picture shape differs from the disc's 16:9");
}

TEST(PassthroughProbe, CacheByFileStamp) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    std::string clip = test::makeClip(dir / "h264.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2",
                                                         "-c:v", "libx264", "-preset", "ultrafast", "-g", "10"});
    EXPECT_FALSE(Passthrough::cachedFacts(clip));

    Project project;
    project.format = DiscFormat::bluray;
    // The same file twice, to show that prepare probes by file and not by title.
    for (int i = 0; i < 2; ++i) {
        MediaItem item;
        item.path = clip;
        project.media.push_back(item);
    }
    // Compared as a difference, because other tests in the same process may have moved the
    // counter.
    auto before = Passthrough::generation();
    Passthrough::prepare(project);
    EXPECT_EQ(Passthrough::generation(), before + 1);  // one file, probed once
    auto f = Passthrough::cachedFacts(clip);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->codec, "h264");
    // A key frame every 10 frames at 25 fps is 0.4 s.
    EXPECT_NEAR(f->maxGOP, 0.4, 0.001);
    EXPECT_EQ(Passthrough::facts(clip), f);
    EXPECT_EQ(Passthrough::generation(), before + 1);

    // A file replaced on disk is not known until probed again.
    test::makeClip(clip, {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1", "-c:v", "libx264", "-preset",
                          "ultrafast"});
    EXPECT_FALSE(Passthrough::cachedFacts(clip));

    // A missing file and a sound file without a picture both give no facts.
    EXPECT_FALSE(Passthrough::facts((dir / "missing.mkv").string()));
    test::makeClip(dir / "sound.wav", {"-f", "lavfi", "-i", "sine=d=1"});
    EXPECT_FALSE(Passthrough::facts((dir / "sound.wav").string()));
}
