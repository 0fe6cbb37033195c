// Which jobs become parts, and the finish of a title encoded in parts: its parts joined and multiplexed when the join is
// sound, and the title encoded whole when a part lacks pictures or the joined picture would
// empty a player's buffer.
#include "dvd/DVDAuthorParts.h"

#include "dvd/DVDKind.h"
#include "encode/EncodeFixtures.h"
#include "encode/EncoderTitleJobs.h"
#include "encode/Repeatable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tamber;
using namespace tamber::test;
namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    std::vector<Encoder::Part> parts;  // as planned; each file holds 10 pictures
    std::int64_t bufferSize;
    std::string label;                 // of the finishing job
    std::string logged;
};

// A DVD elementary stream of 10 pictures in closed groups, made once; each case gets a copy.
void part(const fs::path& file) {
    static TempDir made;
    static const bool ok = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=352x288:rate=25",
                                "-frames:v", "10", "-c:v", "mpeg2video", "-g", "15", "-bf", "2", "-flags", "+cgop",
                                "-sc_threshold", "1000000000", "-f", "mpeg2video", (made / "part.m2v").string()})
                               .status == 0;
    ASSERT_TRUE(ok);
    fs::copy_file(made / "part.m2v", file);
}

} // namespace

TEST(DVDAuthorParts, JoinedOrEncodedWhole) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const std::vector<Case> cases = {
        {"a sound join", {{0, 10}, {10, 10}}, 1'835'008, "Joining Clip", "Clip: encoded in 2 parts side by side, joined"},
        {"the last part may end early", {{0, 10}, {10, 12}}, 1'835'008, "Joining Clip", "Clip: encoded in 2 parts"},
        {"a part short of pictures", {{0, 12}, {12, 10}}, 1'835'008, "Encoding Clip",
         "Clip: encoded whole after all; its parts do not hold the pictures planned"},
        {"a buffer too small for the joined pictures", {{0, 10}, {10, 10}}, 1000, "Encoding Clip",
         "Clip: encoded whole after all; its parts would empty a player's buffer at picture 1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Project project;
        project.format = DiscFormat::dvd;
        project.standard = TVStandard::pal;
        MediaItem item;
        item.name = "Clip";
        item.path = (dir / "source.mp4").string();
        item.info.duration = 0.8;
        item.info.fps = 25;
        item.info.width = 352;
        item.info.height = 288;
        project.media.push_back(item);
        std::vector<std::string> log;
        BuildContext ctx(project, dir.path(), dir / "disc", [&](const std::string& l) { log.push_back(l); },
                         [](const std::string&, double) {});

        DVDAuthor::PartedTitle title;
        title.whole.job.output = dir / "title1.vob";
        title.whole.label = "Encoding Clip";
        title.parts = c.parts;
        title.bufferSize = c.bufferSize;
        title.joined = dir / "title1-joined.m2v";
        title.peakRate = 9'000'000;
        for (int k = 0; k < 2; ++k) {
            title.files.push_back(dir / ("title1-part" + std::to_string(k + 1) + ".m2v"));
            part(title.files.back());
        }

        const std::vector<LabelledJob> jobs = DVDAuthor::finishTitles({title}, ctx);
        ASSERT_EQ(jobs.size(), 1u) << c.name;
        EXPECT_EQ(jobs[0].label, c.label) << c.name;
        EXPECT_EQ(jobs[0].job.output, dir / "title1.vob") << c.name;
        bool found = false;
        for (const auto& line : log) found = found || line.rfind(c.logged, 0) == 0;
        EXPECT_TRUE(found) << c.name << ": " << (log.empty() ? "" : log.back());
        for (const auto& file : title.files) EXPECT_FALSE(fs::exists(file)) << c.name;

        const fs::path joined = dir / "title1-joined.m2v";
        EXPECT_EQ(fs::exists(joined), c.label == "Joining Clip") << c.name;
        if (!fs::exists(joined)) continue;
        auto probe = run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_frames", "-of", "csv=p=0", joined.string()});
        EXPECT_EQ(probe.out.substr(0, probe.out.find_first_of("\n,")), "20") << c.name;
    }
}

// A ten-minute title alone in a build fills the free width with its parts, each labelled and as
// long as its pictures; a reproducible build keeps it whole, since the width follows the cores.
TEST(DVDAuthorParts, SplitUnlessRepeatable) {
    Project project;
    project.format = DiscFormat::dvd;
    project.standard = TVStandard::pal;
    project.twoPass = false;
    MediaItem item;
    item.name = "Film";
    item.path = "/media/film.mp4";
    item.info.width = 1920;
    item.info.height = 1080;
    item.info.fps = 25;
    item.info.duration = 600;
    item.info.audio = "AAC stereo";
    project.media.push_back(item);
    BuildContext ctx(project, "/work", "/disc", [](const std::string&) {}, [](const std::string&, double) {});
    auto jobsOf = [&](bool twoPass) {
        EncodeJob whole = Encoder::mediaJob(item, project, dvdFacts(project), 6'000'000, "/work/title1.vob", "/work", Subtitles::StreamWriter{});
        whole.twoPass = twoPass;
        return std::vector<LabelledJob>{{whole, "Encoding Film"}};
    };

    std::vector<LabelledJob> jobs = jobsOf(false);
    const auto parted = DVDAuthor::splitTitles(jobs, {0}, ctx, {});
    if (Encoder::repeatable()) {
        EXPECT_TRUE(parted.empty());
        EXPECT_EQ(jobs.size(), 1u);
        return;
    }
    ASSERT_EQ(parted.size(), 1u);
    const std::size_t count = std::min<std::size_t>(std::size_t(ctx.encodeWidth()), 10);  // a minute each at least
    ASSERT_EQ(jobs.size(), count);
    EXPECT_EQ(parted[0].files.size(), count);
    EXPECT_EQ(parted[0].whole.label, "Encoding Film");
    EXPECT_EQ(parted[0].bufferSize, 1'835'008);
    EXPECT_EQ(jobs[1].label, "Encoding Film (part 2 of " + std::to_string(count) + ")");
    EXPECT_EQ(jobs[1].job.output, "/work/title1-part2.m2v");
    EXPECT_EQ(parted[0].joined, "/work/title1-joined.m2v");
    double total = 0;
    for (const auto& j : jobs) total += j.job.duration;
    EXPECT_NEAR(total, 600, 1e-6);

    // A two-pass title's parts each take two passes at the title's one rate.
    jobs = jobsOf(true);
    ASSERT_EQ(DVDAuthor::splitTitles(jobs, {0}, ctx, {}).size(), 1u);
    ASSERT_EQ(jobs.size(), count);
    for (const auto& part : jobs) {
        EXPECT_TRUE(part.job.twoPass) << part.label;
        EXPECT_EQ(test::after(part.job.format, "-b:v"), test::after(jobsOf(true)[0].job.format, "-b:v")) << part.label;
    }

    // A job that is no title stays as it is.
    jobs = jobsOf(false);
    EXPECT_TRUE(DVDAuthor::splitTitles(jobs, {std::nullopt}, ctx, {}).empty());
    EXPECT_EQ(jobs.size(), 1u);

    // The switch is read once per process: the other setting is tried in a child.
    auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    auto child = run({"env", "TAMBER_REPEATABLE=1", self, "--gtest_filter=DVDAuthorParts.SplitUnlessRepeatable"});
    EXPECT_EQ(child.status, 0) << child.out;
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}
