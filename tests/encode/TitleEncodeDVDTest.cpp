#include "encode/EncoderTitleJobs.h"
#include "media/JsonFields.h"

#include "EncodeFixtures.h"
#include "EncodeRun.h"
#include "pipeline/DiscKinds.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

using namespace tamber;

namespace {

// The shown time of every I picture, from the first picture.
std::vector<double> intraTimes(const std::filesystem::path& file) {
    auto frames = test::run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                             "frame=best_effort_timestamp_time,pict_type", "-of", "csv=p=0", file.string()});
    std::vector<double> times;
    std::optional<double> origin;
    std::istringstream lines(frames.out);
    for (std::string line; std::getline(lines, line);) {
        auto t = JsonFields::decimal(line.substr(0, line.find(',')));
        if (!t) continue;
        if (!origin) origin = *t;
        if (line.find(",I") != std::string::npos) times.push_back(*t - *origin);
    }
    return times;
}

// A chapter falls on the first picture at or after its time: within a picture of it.
bool near(const std::vector<double>& times, double t) {
    // One picture lasts 0.04 s. A chapter at 7.5 falls between pictures, 7.5 * 25 = 187.5, so
    // picture 188 at 7.52 serves it; the extra 0.001 allows for rounded times.
    return std::any_of(times.begin(), times.end(), [&](double x) { return x >= t - 0.001 && x < t + 0.04; });
}

} // namespace

TEST(TitleEncodeDVD, PALWideTitleFromAnamorphicHD) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("dvdauthor") || !test::haveTool("lsdvd")) GTEST_SKIP();
    test::TempDir dir;
    std::string source = test::makeClip(dir / "source.mkv",
                                        {"-f", "lavfi", "-i", "testsrc2=s=1440x1080:r=25:d=10", "-f", "lavfi", "-i",
                                         "sine=r=48000:d=10", "-vf", "setsar=4/3", "-ac", "2", "-c:v", "libx264",
                                         "-preset", "ultrafast", "-c:a", "aac"});
    MediaItem item;
    item.name = "Anamorphic";
    item.path = source;
    item.info.width = 1440;
    item.info.height = 1080;
    item.info.fps = 25;
    item.info.duration = 10;
    item.info.audio = "AAC stereo";
    // 1440 * 4 / 3 = 1920, so the stored 1440x1080 is shown as 16:9. It must match the setsar
    // filter above.
    item.info.pixelAspect = 4.0 / 3;
    item.chapters = {{UUID::random(), 3.0, "Two"}, {UUID::random(), 7.5, "Three"}};
    Project project;
    project.format = DiscFormat::dvd;
    project.standard = TVStandard::pal;
    project.aspect = AspectRatio::wide;
    project.twoPass = false;

    auto output = dir / "title.mpg";
    ASSERT_TRUE(test::runJob(Encoder::mediaJob(item, project, kindFacts(project), 6'000'000, output, dir.path(), {})));

    // The shape survives the scaling: 720 * 64 / 45 = 1024, and 1024x576 is 16:9 again.
    EXPECT_EQ(test::probeStream(output, "v:0", "codec_name,width,height,sample_aspect_ratio,r_frame_rate"),
              "mpeg2video,720,576,64:45,25/1");
    EXPECT_EQ(test::probeStream(output, "a:0", "codec_name,sample_rate,channels"), "ac3,48000,2");

    auto intra = intraTimes(output);
    // Groups of at most 15 pictures last 0.6 s, and 10 / 0.6 = 16.7, so at least 17 are needed.
    ASSERT_GE(intra.size(), 17u);
    EXPECT_TRUE(near(intra, 3.0));
    EXPECT_TRUE(near(intra, 7.5));
    for (size_t i = 1; i < intra.size(); ++i) EXPECT_LE(intra[i] - intra[i - 1], 0.6 + 0.001) << intra[i];

    auto disc = dir / "d";
    auto titles = test::run({"env", "VIDEO_FORMAT=PAL", "dvdauthor", "-o", disc.string(), "-t", output.string()});
    EXPECT_EQ(titles.status, 0) << titles.err;
    EXPECT_EQ((titles.out + titles.err).find("ERR:"), std::string::npos) << titles.err;
    // The second run writes the disc's table of contents over the titles already in the folder, so
    // it has to follow the first. Both outputs are searched for ERR: as well as checking the
    // status.
    auto table = test::run({"env", "VIDEO_FORMAT=PAL", "dvdauthor", "-o", disc.string(), "-T"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ((table.out + table.err).find("ERR:"), std::string::npos) << table.err;

    auto listed = test::run({"lsdvd", disc.string()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("Title: 01, Length: 00:00:10"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("Title: 02"), std::string::npos) << listed.out;
}
