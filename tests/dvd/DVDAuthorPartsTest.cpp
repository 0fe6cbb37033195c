// The finish of a title encoded in parts: its parts joined and multiplexed when the join is
// sound, and the title encoded whole when a part lacks pictures or the joined picture would
// empty a player's buffer.
#include "dvd/DVDAuthorParts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
