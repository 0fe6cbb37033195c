/*
 * Checks the naming and number helpers on hand-made values, then the calls that run ffprobe and
 * ffmpeg on clips made for each test. The clips come from makeMedia, and the results are labels,
 * descriptions or scaled pictures. A missing file or a pipe gives an empty result in these tests,
 * not an exception. Descriptions are kept between calls, so one test swaps the file under an
 * unchanged path to see that the old answer is dropped.
 */
#include "media/MediaProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

#include "support/TestSupport.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempDir;

// The output path must be the last argument. A failed ASSERT ends only this function; the calling
// test goes on and fails at its own checks.
void makeMedia(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto result = test::run(argv);
    ASSERT_EQ(result.status, 0) << result.err;
}

TEST(MediaProbe, CodecNames) {
    struct Case {
        json stream;
        std::string name;
    };
    // The profile is added for H.264, HEVC and ProRes but left out for MPEG-2. A codec without a
    // name of its own is put in capitals, and one that is missing or no text becomes a question
    // mark.
    const std::vector<Case> cases = {
        {{{"codec_name", "h264"}, {"profile", "High"}}, "H.264 High"},
        {{{"codec_name", "hevc"}, {"profile", "Main 10"}}, "HEVC (H.265) Main 10"},
        {{{"codec_name", "prores"}, {"profile", "HQ"}}, "Apple ProRes HQ"},
        {{{"codec_name", "mpeg2video"}, {"profile", "Main"}}, "MPEG-2"},
        {{{"codec_name", "h264"}}, "H.264"},
        {{{"codec_name", "rawvideo"}}, "Uncompressed"},
        {{{"codec_name", "foo"}}, "FOO"},
        {{{"codec_name", 5}}, "?"},
        {json::object(), "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(MediaProbe::codecName(c.stream), c.name) << c.stream.dump();
}

TEST(MediaProbe, SoundNames) {
    EXPECT_EQ(MediaProbe::soundName({{"codec_name", "aac"}, {"channels", 2}}), "AAC stereo");
    EXPECT_EQ(MediaProbe::soundName({{"codec_name", "ac3"}, {"channels", 6}}), "AC3 6 ch");
    EXPECT_EQ(MediaProbe::soundName({{"codec_name", "mp3"}, {"channels", 1}}), "MP3 mono");
    // With nothing known, the name falls back to AUDIO and the channel count to two.
    EXPECT_EQ(MediaProbe::soundName(json::object()), "AUDIO stereo");
}

TEST(MediaProbe, Ratios) {
    EXPECT_NEAR(*MediaProbe::ratio("30000/1001", '/'), 29.97002997, 1e-8);
    EXPECT_NEAR(*MediaProbe::ratio("64:45", ':'), 1.4222222, 1e-6);
    EXPECT_EQ(MediaProbe::ratio("25//1", '/'), 25.0);  // empty pieces are dropped
    // Dividing would give not-a-number, so the result is empty and a caller can try another value.
    EXPECT_FALSE(MediaProbe::ratio("0/0", '/'));
    EXPECT_FALSE(MediaProbe::ratio("N/A", '/'));
    // Exactly two pieces are needed: this has three, and the lone 25 below is not read as 25/1.
    EXPECT_FALSE(MediaProbe::ratio("1/2/3", '/'));
    EXPECT_FALSE(MediaProbe::ratio("25", '/'));
}

TEST(MediaProbe, SoundStreamLabels) {
    TempDir dir;
    const fs::path file = dir / "two sounds.mkv";
    // The sine gives a mono stream and the 5.1 silence one of six channels. The silence has no end
    // of its own, so -t 1 is what lets ffmpeg finish.
    makeMedia({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1", "-f", "lavfi", "-i",
               "sine=duration=1:sample_rate=48000", "-f", "lavfi", "-i", "anullsrc=cl=5.1:r=44100", "-map", "0:v",
               "-map", "1:a", "-map", "2:a", "-t", "1", "-c:v", "mpeg2video", "-c:a:0", "mp2", "-c:a:1", "ac3",
               "-metadata:s:a:0", "language=und", "-metadata:s:a:1", "language=eng", file.string()});
    // und is the code for an undetermined language and adds nothing to the label, while eng is
    // appended.
    EXPECT_EQ(MediaProbe::soundStreams(file),
              (std::vector<std::string>{"Sound 1: MP2 mono", "Sound 2: AC3 6 ch, eng"}));
}

TEST(MediaProbe, NoSoundOrNoFileGivesNoLabels) {
    TempDir dir;
    const fs::path file = dir / "silent.mp4";
    makeMedia({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1", file.string()});
    EXPECT_TRUE(MediaProbe::soundStreams(file).empty());
    EXPECT_TRUE(MediaProbe::soundStreams(dir / "missing.mp4").empty());
}

TEST(MediaProbe, DescriptionIsKeptPerFileStamp) {
    TempDir dir;
    const fs::path file = dir / "-v weird:name.mp4";  // neither an option nor a protocol
    // Made under a plain name and then renamed, so that only the probe has to cope with the odd
    // one.
    makeMedia({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1", (dir / "x.mp4").string()});
    fs::rename(dir / "x.mp4", file);
    auto first = MediaProbe::describe(file);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["streams"][0]["width"], 64);
    makeMedia({"-f", "lavfi", "-i", "testsrc2=size=32x24:rate=25:duration=2", (dir / "y.mp4").string()});
    // The rename puts another file at the very same path. A description kept by path alone would
    // still answer 64.
    fs::rename(dir / "y.mp4", file);
    auto second = MediaProbe::describe(file);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["streams"][0]["width"], 32);
    EXPECT_FALSE(MediaProbe::describe(dir / "missing.mp4"));
}

TEST(MediaProbe, FrameIsScaledToTheWidthWithAnEvenHeight) {
    TempDir dir;
    const fs::path file = dir / "clip.mp4";
    makeMedia({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2", file.string()});
    QImage picture = MediaProbe::frame(file, 1.0, 100);
    ASSERT_FALSE(picture.isNull());
    // 180 * 100 / 320 is 56.25, which becomes the even height 56.
    EXPECT_EQ(picture.size(), QSize(100, 56));
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(MediaProbe::frame(file, -5, 64).isNull());  // a negative time is the start
    EXPECT_TRUE(MediaProbe::frame(dir / "missing.mp4", 0, 64).isNull());
}

// A pipe is never handed to ffprobe or ffmpeg, which would wait for a writer for ever.
TEST(MediaProbe, PipesAreNotProbed) {
    TempDir dir;
    // The name ends like a video's, so the refusal cannot come from the extension.
    const fs::path pipe = dir / "video.mp4";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(MediaProbe::describe(pipe));
    EXPECT_FALSE(MediaProbe::info(pipe));
    EXPECT_TRUE(MediaProbe::soundStreams(pipe).empty());
    EXPECT_TRUE(MediaProbe::frame(pipe, 0, 64).isNull());
    EXPECT_TRUE(MediaProbe::image(pipe, 64).isNull());
    // Empty results alone would not tell a pipe refused at once from one given up after a long
    // wait, so the five calls together are timed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(MediaProbe, PlayableIsAnsweredPerExtension) {
    // None of these files is made by the test: the answer rests on the extension, in either case,
    // and sound files count as playable too.
    EXPECT_TRUE(MediaProbe::playable("/x/a.MOV"));
    EXPECT_TRUE(MediaProbe::playable("/x/b.mov"));
    EXPECT_TRUE(MediaProbe::playable("/x/c.m2ts"));
    EXPECT_TRUE(MediaProbe::playable("/x/d.mkv"));
    EXPECT_TRUE(MediaProbe::playable("/x/e.mp3"));
    EXPECT_FALSE(MediaProbe::playable("/x/f.txt"));
    EXPECT_FALSE(MediaProbe::playable("/x/no-extension"));
}

TEST(MediaProbe, ExtensionSets) {
    // The sizes are pinned, so adding or removing an extension means changing the count here.
    // Entries have no dot and are in lower case.
    EXPECT_EQ(MediaProbe::imageExtensions.size(), 10u);
    EXPECT_TRUE(MediaProbe::imageExtensions.count("heic"));
    EXPECT_EQ(MediaProbe::audioExtensions.size(), 8u);
    EXPECT_TRUE(MediaProbe::audioExtensions.count("flac"));
}

} // namespace
} // namespace tamber
