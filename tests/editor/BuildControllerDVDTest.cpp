// A generated DVD project built by the controller with the real DVD author and image writer.
#include "editor/BuildController.h"

#include "ControllerTestSupport.h"
#include "encode/BuildContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using test::Model;
using test::settle;
using test::Watch;
namespace fs = std::filesystem;

namespace {

// A saved DVD project "Trip" with one generated clip of the given length, chapters at 0 and 2 s.
struct DVDProject {
    // Must stay ahead of build: members are initialised in the order they are declared, and
    // build's path is made from dir.
    test::TempDir dir;
    Model model;
    fs::path build = dir / "Trip" / "Build";

    explicit DVDProject(int seconds, DiscSize size = DiscSize::dvd5) {
        fs::create_directories(build);
        const fs::path clip = dir / "clip.mp4";
        const std::string length = std::to_string(seconds);
        auto made = test::run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                               "testsrc2=size=320x240:rate=25:duration=" + length, "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=48000:duration=" + length, "-c:v", "libx264",
                               "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                               clip.string()});
        // An ASSERT cannot stand in a constructor because it returns, so a failed ffmpeg run is
        // only recorded and the set-up goes on.
        EXPECT_EQ(made.status, 0) << made.err;
        Project p;
        p.name = "Trip";
        p.format = DiscFormat::dvd;
        p.standard = TVStandard::pal;
        p.aspect = AspectRatio::standard;
        p.discSize = size;
        p.twoPass = false;
        MediaItem item;
        item.name = "Clip";
        item.path = clip.string();
        // Nothing here probes the clip, so these values are typed in and must agree with the
        // ffmpeg arguments above: size, frame rate, length and codecs.
        item.info.codec = "h264";
        item.info.width = 320;
        item.info.height = 240;
        item.info.fps = 25;
        item.info.duration = seconds;
        item.info.audio = "AAC stereo";
        // Only the mark at 2 s is stored; the chapter at 0 is the start of the clip.
        item.chapters.push_back(Chapter{UUID::random(), 2, ""});
        p.media = {item};
        model.open = p;
        model.build = build;
    }
};

bool haveTools() { return test::haveTool("ffmpeg") && test::haveTool("ffprobe"); }

} // namespace

TEST(BuildControllerDVD, GeneratedProjectToImage) {
    if (!haveTools()) GTEST_SKIP() << "ffmpeg missing";
    DVDProject project(4);
    BuildController c;
    // Must exist before build() is called, or it would miss "Starting", which is expected at place
    // 0.
    Watch stages(c);
    c.build(project.model, OutputChoice::image, false, std::nullopt);
    // The build goes on after build() returns, so the results are read only once running() turns
    // false.
    ASSERT_TRUE(settle([&] { return !c.running(); }));
    ASSERT_FALSE(c.failed()) << c.result().value_or("") << "\n" << testing::PrintToString(c.log());

    EXPECT_EQ(stages.at("Starting"), 0);
    EXPECT_EQ(stages.at("Checking the videos"), 1);
    // at() gives a stage's place in the list seen so far. "Encoding " ends in a space because more
    // text follows it, so it is matched as a beginning.
    EXPECT_GT(stages.at("Encoding "), 1) << testing::PrintToString(stages.stages);
    EXPECT_GT(stages.at("Writing the DVD files"), stages.at("Encoding "));
    EXPECT_GT(stages.at("Checking the disc"), stages.at("Writing the DVD files"));
    EXPECT_EQ(stages.at("Writing the disc image"), long(stages.stages.size()) - 1);
    EXPECT_EQ(c.fraction(), 1);
    EXPECT_TRUE(c.result()->starts_with("Disc image ready. ("));

    const fs::path image = project.build / "Trip.iso";
    EXPECT_EQ(c.resultPath(), image);
    ASSERT_TRUE(c.reportPath());
    EXPECT_EQ(*c.reportPath(), project.build / "Trip Report.txt");
    EXPECT_TRUE(test::readFile(*c.reportPath()).starts_with("Tamber disc report"));
    // A finished build clears its Work folder, whereas the cancelled one below keeps it. The
    // VIDEO_TS folder stays beside the image.
    EXPECT_FALSE(fs::exists(project.build / "Work"));
    EXPECT_FALSE(fs::exists(project.build / "Trip.dvd"));
    EXPECT_TRUE(fs::is_directory(project.build / "Trip" / "VIDEO_TS"));
    // These outside readers are optional: where one is not installed its checks are passed over
    // and the test still counts.
    if (test::haveTool("lsdvd")) {
        auto listing = test::run({"lsdvd", image.string()});
        ASSERT_EQ(listing.status, 0) << listing.err;
        EXPECT_NE(listing.out.find("Title: 01"), std::string::npos) << listing.out;
    }
    if (test::haveTool("isoinfo")) {
        auto files = test::run({"isoinfo", "-f", "-i", image.string()});
        EXPECT_NE(files.out.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << files.out;
        EXPECT_NE(files.out.find("/AUDIO_TS"), std::string::npos) << files.out;
    }
}

TEST(BuildControllerDVD, CancelWhileEncodingKeepsTheCache) {
    if (!haveTools()) GTEST_SKIP() << "ffmpeg missing";
    // Forty seconds instead of four, so that encoding is still going on when the cancel arrives.
    DVDProject project(40);
    BuildController c;
    c.build(project.model, OutputChoice::image, false, std::nullopt);
    // The second condition ends the wait at once if the build stops before it encodes; the check
    // of the result then fails.
    ASSERT_TRUE(settle([&] { return c.stage().starts_with("Encoding ") || !c.running(); }));
    // cancel() is a request; the build winds down afterwards, hence the second wait.
    c.ctx()->cancel();
    ASSERT_TRUE(settle([&] { return !c.running(); }));

    EXPECT_EQ(c.result(), "The build was cancelled.");
    // The encodes stay for a later build to reuse, while neither a disc folder nor an image is
    // left.
    EXPECT_TRUE(fs::is_directory(project.build / "Work" / "Encoded"));
    EXPECT_FALSE(fs::exists(project.build / "Trip"));
    EXPECT_FALSE(fs::exists(project.build / "Trip.iso"));
}

TEST(BuildControllerDVD, LayerBreakFileOfADualLayerDisc) {
    if (!haveTools()) GTEST_SKIP() << "ffmpeg missing";
    DVDProject project(4, DiscSize::dvd9);
    BuildController::Steps dual;
    // Takes the standard DVD steps and replaces just two of them, so encoding and image writing
    // run as usual.
    dual.kind = *discKind(DiscFormat::dvd);
    dual.kind->author = [](BuildContext& ctx, std::int64_t rate) {
        // Fetches the standard kind afresh; calling dual.kind->author here would call this same
        // function again without end.
        BuildController::Made made = discKind(DiscFormat::dvd)->author(ctx, rate);
        made.layerBreak = 1'600'016; // as if the title had needed both layers
        return made;
    };
    // The made-up break is not a cell start, which the DVD check would refuse.
    dual.kind->check = [](const BuildController::Made&, DiscCheck::Report&, const BuildContext&) {};
    {
        // The inner scope ends this controller before the next one builds into the same folder.
        BuildController c(dual);
        c.build(project.model, OutputChoice::image, true, std::nullopt);
        ASSERT_TRUE(settle([&] { return !c.running(); }));
        ASSERT_FALSE(c.failed()) << c.result().value_or("");
        // Two lines with CRLF endings: the break's sector, then the image's bare name without a
        // folder.
        EXPECT_EQ(test::readFile(project.build / "Trip.dvd"), "LayerBreak=1600016\r\nTrip.iso\r\n");
    }

    // Rebuilt on one layer (the kept encodes are reused), the old layer-break file goes.
    BuildController single;
    // The project still says dvd9. Without the made-up author step there is no break to record, so
    // it is the break, not the chosen disc size, that decides whether the file exists.
    single.build(project.model, OutputChoice::image, false, std::nullopt);
    ASSERT_TRUE(settle([&] { return !single.running(); }));
    ASSERT_FALSE(single.failed()) << single.result().value_or("");
    EXPECT_TRUE(fs::exists(project.build / "Trip.iso"));
    EXPECT_FALSE(fs::exists(project.build / "Trip.dvd"));
}
