#include "encode/EncoderTitleJobs.h"
#include "media/JsonFields.h"

#include "EncodeFixtures.h"
#include "EncodeRun.h"
#include "pipeline/DiscKinds.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tamber;

namespace {

// A title the project says lasts `seconds`, made of a short low-resolution clip.
MediaItem longTitle(const std::string& path, double seconds) {
    MediaItem item;
    item.name = "Feature";
    item.path = path;
    item.info.width = 176;
    item.info.height = 144;
    item.info.fps = 25;
    item.info.duration = seconds;
    item.info.audio = "AAC stereo";
    for (double t = 600; t < seconds; t += 600) item.chapters.push_back({UUID::random(), t, "Part"});
    return item;
}

Project palDisc() {
    Project project = test::disc(DiscFormat::dvd);
    project.twoPass = false;
    return project;
}

} // namespace

// ffmpeg must start for a two-hour title: the whole command line stays far below the system's
// limits. Only the first second is encoded; the key frames are still those of two hours.
TEST(TitleEncodeLong, TwoHourTitleStarts) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    std::string clip = test::makeClip(dir / "clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=176x144:r=25:d=1", "-f",
                                                         "lavfi", "-i", "sine=r=48000:d=1", "-c:v", "libx264",
                                                         "-preset", "ultrafast", "-c:a", "aac"});
    EncodeJob job = Encoder::mediaJob(longTitle(clip, 7'200), palDisc(), kindFacts(palDisc()), 4'000'000, dir / "title.mpg", dir.path(), {});
    size_t total = 0;
    for (const std::string& a : job.arguments()) {
        EXPECT_LT(a.size(), 32'768u) << a.substr(0, 40);
        total += a.size() + 1;
    }
    EXPECT_LT(total, 64'000u);

    auto at = std::find(job.format.begin(), job.format.end(), "-t");
    ASSERT_NE(at, job.format.end());
    *(at + 1) = "1";
    EXPECT_TRUE(test::runJob(job));
}

// The real thing, too slow for every run: TAMBER_SLOW_TESTS=1 build/tests/tamber_encode_tests
// --gtest_filter=TitleEncodeLong.*
TEST(TitleEncodeLong, TwoHourTitleEncodes) {
    if (!std::getenv("TAMBER_SLOW_TESTS")) GTEST_SKIP() << "set TAMBER_SLOW_TESTS=1 to run";
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    std::string clip = test::makeClip(dir / "clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=176x144:r=25:d=7200", "-f",
                                                         "lavfi", "-i", "sine=r=48000:d=7200", "-c:v", "libx264",
                                                         "-preset", "ultrafast", "-c:a", "aac"});
    auto output = dir / "title.mpg";
    ASSERT_TRUE(test::runJob(Encoder::mediaJob(longTitle(clip, 7'200), palDisc(), kindFacts(palDisc()), 1'000'000, output, dir.path(), {})));
    auto probed = test::run({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                             output.string()});
    EXPECT_NEAR(JsonFields::decimal(probed.out.substr(0, probed.out.find('\n'))).value_or(0), 7'200, 2);
}
