// A whole Video CD build with the "burn" output: our author's bin and cue image goes through the
// build's burn step to the CD burner, a stand-in cdrdao on PATH writes it onto a file standing
// for the disc (a bin and cue image that libcdio reads back), and the burn log has its row.
#include "pipeline/VCDSample.h"

#include "burn/BurnImage.h"
#include "encode/BuildContext.h"
#include "pipeline/BuildSequence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// The folder first on PATH while it lives.
struct PathFirst {
    std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
    explicit PathFirst(const fs::path& folder) { setenv("PATH", (folder.string() + ":" + old).c_str(), 1); }
    ~PathFirst() { setenv("PATH", old.c_str(), 1); }
};

} // namespace

TEST(VCDBurn, TheBuildsImageBurnsAndReadsBack) {
    for (const char* tool : {"ffmpeg", "cd-info"})
        if (!test::haveTool(tool)) GTEST_SKIP() << "needs " << tool;
    test::TempDir dir;
    const auto project = test::vcdSample(dir / "Trip", TVStandard::pal);
    ASSERT_TRUE(project);

    // The stand-in: the bin the sheet names (found from the folder cdrdao runs in) copied beside
    // the device path, and a sheet naming that copy at it.
    const fs::path tools = dir / "tools";
    fs::create_directories(tools);
    test::writeFile(tools / "cdrdao",
                    "#!/bin/sh\n"
                    "dev=$3; disc=${dev%.cue}.bin\n"
                    "src=$(sed -n 's/^FILE \"\\(.*\\)\" BINARY.*/\\1/p' \"$4\")\n"
                    "printf 'Wrote 1 of 1 MB (Buffers 100%%  99%%).\\r'\n"
                    "cp \"$src\" \"$disc\" || exit 1\n"
                    "sed \"s|^FILE .*|FILE \\\"$(basename \"$disc\")\\\" BINARY|\" \"$4\" > \"$dev\"\n");
    fs::permissions(tools / "cdrdao", fs::perms::owner_all);
    const PathFirst standIn(tools);

    std::mutex lock;
    std::string log;
    const auto ctx = BuildSequence::context(project->forDisc(), dir / "Trip" / "Build",
                                            [&](const std::string& line) {
                                                const std::lock_guard held(lock);
                                                log += line + "\n";
                                            },
                                            [](const std::string&, double) {});
    const Burner drive{"stdio:" + (dir / "disc.cue").string(), "Test CD", true, false, false, "Blank CD-R"};
    BuildSequence::Front front;
    front.burn = [&](const BurnRequest& request, JobContext& job, const fs::path& image, const fs::path& buildFolder) {
        burnAndLog(request, job, image, buildFolder, {drive});
    };
    BuildSequence::Options options;
    options.output = OutputChoice::burn;
    const auto result = BuildSequence::run(*ctx, options, front);

    const fs::path cue = result.image.value();
    EXPECT_EQ(test::readFile(dir / "disc.bin"), test::readFile(cue.parent_path() / "Trip.bin"));
    EXPECT_NE(log.find("Burning the Video CD on Test CD\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Video CD burned and read back: it matches the image\n"), std::string::npos) << log;
    const std::string burnLog = test::readFile(dir / "Trip" / "Build" / "Burn Log.txt");
    EXPECT_NE(burnLog.find("\tTrip.cue ("), std::string::npos) << burnLog;
    EXPECT_NE(burnLog.find("\tTest CD\tBlank CD-R\tBurned and checked\t"), std::string::npos) << burnLog;
    // libcdio's own reader finds the sheet's tracks on the "disc".
    const auto tracks = test::run({"cd-info", "--no-header", "--no-device-info", "--no-analyze", "--cue-file",
                                   (dir / "disc.cue").string()});
    EXPECT_NE(tracks.out.find("CD-ROM Track List (1 - 3)"), std::string::npos) << tracks.out;
}
