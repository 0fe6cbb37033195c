/*
 * Encodes small generated clips for Video CD, Ultra HD Blu-ray and Blu-ray, and checks what the
 * streams say about themselves. Each job is built from an item and a project, sometimes altered
 * for speed, then run and probed. The Video CD title is also handed to vcdimager, and the HDR clip
 * is encoded twice, once kept as PQ and once tone mapped.
 */
#include "encode/EncoderTitleJobs.h"
#include "encode/Passthrough.h"

#include "EncodeFixtures.h"
#include "EncodeRun.h"
#include "pipeline/DiscKinds.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

// Nothing is probed here, so size, duration and sound must describe the clip as made. Empty audio
// text stands for a clip without sound.
MediaItem clip(const std::string& path, int width, int height, double duration, const std::string& audio) {
    MediaItem item;
    item.name = "Clip";
    item.path = path;
    item.info.width = width;
    item.info.height = height;
    item.info.fps = 25;
    item.info.duration = duration;
    item.info.audio = audio;
    return item;
}

Project progressive(DiscFormat format) {
    Project p = test::disc(format);
    p.hdProgressive = true;
    return p;
}

// The encoder's speed preset is not what these tests judge; the fastest keeps the suite quick.
void fastest(EncodeJob& job) {
    // Replaces the preset by its text wherever it stands in the list; a job without "medium" is
    // left unchanged.
    for (auto& text : job.format)
        if (text == "medium") text = "ultrafast";
}

// A 4K picture costs x265 about a second here, and tone mapping works in floating point: a few
// pictures show the stream's description.
void fewPictures(EncodeJob& job) {
    // Placed at the front because ffmpeg applies an option to the output file named after it; at
    // the end it would miss that file.
    job.format.insert(job.format.begin(), {"-frames:v", "3"});
}

} // namespace

TEST(TitleEncodeKinds, VideoCDAcceptedByVcdimager) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("vcdimager")) GTEST_SKIP();
    test::TempDir dir;
    std::string source = test::makeClip(dir / "source.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2",
                                                             "-f", "lavfi", "-i", "sine=r=48000:d=2", "-c:v", "libx264",
                                                             "-preset", "ultrafast", "-c:a", "aac"});
    auto output = dir / "title.mpg";
    // The source differs from the result in size, codecs, sample rate and channels, so the
    // expected values can only come from real conversion: 320x240 to 352x288, and 48000 Hz mono to
    // 44100 Hz stereo.
    ASSERT_TRUE(test::runJob(Encoder::mediaJob(clip(source, 320, 240, 2, "AAC mono"), progressive(DiscFormat::vcd), kindFacts(progressive(DiscFormat::vcd)),
                                               1'150'000, output, dir.path(), {})));
    EXPECT_EQ(test::probeStream(output, "v:0", "codec_name,width,height"), "mpeg1video,352,288");
    EXPECT_EQ(test::probeStream(output, "a:0", "codec_name,sample_rate,channels"), "mp2,44100,2");

    auto image = test::run({"vcdimager", "-t", "vcd2", "-c", (dir / "vcd.cue").string(), "-b",
                            (dir / "vcd.bin").string(), output.string()});
    EXPECT_EQ(image.status, 0) << image.out << image.err;
}

TEST(TitleEncodeKinds, PQSourceOn4KKeepsHDR10AndOnHDIsToneMapped) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    std::string source = test::pqClip(dir / "pq.mkv", "640x360", 1);
    ASSERT_TRUE(Passthrough::facts(source));
    MediaItem item = clip(source, 640, 360, 1, "");

    auto uhd = dir / "uhd.m2ts";
    EncodeJob job = Encoder::mediaJob(item, progressive(DiscFormat::uhdBluray), kindFacts(progressive(DiscFormat::uhdBluray)), 40'000'000, uhd, dir.path(), {});
    fastest(job);
    fewPictures(job);
    ASSERT_TRUE(test::runJob(job));
    EXPECT_EQ(test::probeStream(uhd, "v:0", "codec_name,profile,width,height,pix_fmt,color_transfer,color_primaries"),
              "hevc,Main 10,3840,2160,yuv420p10le,smpte2084,bt2020");
    // The mastering and light level data travel with the frames, not the stream fields probed
    // above. The interval limits reading to the first packet.
    auto side = test::run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
                           "-show_frames", "-of", "json", uhd.string()});
    EXPECT_NE(side.out.find("Mastering display metadata"), std::string::npos);
    EXPECT_NE(side.out.find("\"max_content\": 1000"), std::string::npos);

    auto hd = dir / "hd.m2ts";
    // The variable now holds a new job, so both shortcuts must be applied again.
    job = Encoder::mediaJob(item, progressive(DiscFormat::bluray), kindFacts(progressive(DiscFormat::bluray)), 20'000'000, hd, dir.path(), {});
    fastest(job);
    fewPictures(job);
    // rfind from position 0 tests only the beginning: the PQ input must be declared to zscale
    // right after the rate filter, before the picture is converted.
    EXPECT_EQ(job.filter.rfind("[0:v]fps=25/1,zscale=tin=smpte2084:", 0), 0u);
    ASSERT_TRUE(test::runJob(job));
    EXPECT_EQ(test::probeStream(hd, "v:0", "codec_name,width,height,pix_fmt,color_transfer,color_primaries"),
              "h264,1920,1080,yuv420p,bt709,bt709");
}
