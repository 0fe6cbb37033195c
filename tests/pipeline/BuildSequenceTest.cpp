#include "pipeline/BuildSequenceDetail.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "outcome/DiscCheckReport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <optional>
#include <vector>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

struct Context {
    test::TempDir dir;
    BuildContext ctx;

    explicit Context(DiscFormat format)
        : ctx(project(format), dir / "Work", dir / "Disc", [](const std::string&) {}, [](const std::string&, double) {}) {
        fs::create_directories(ctx.inputs.output);
    }

    static Project project(DiscFormat format) {
        Project p;
        p.name = "Trip";
        p.format = format;
        return p;
    }
};

} // namespace

// Kinds this version cannot build are refused with one sentence before anything is touched.
TEST(BuildSequence, KindsWithoutAnEntryAreRefused) {
    for (DiscFormat format : {DiscFormat::vcd, DiscFormat::hdDVD, DiscFormat::bluray, DiscFormat::uhdBluray}) {
        if (discKind(format) && discKind(format)->author) continue;
        Context t(format);
        try {
            BuildSequence::run(t.ctx, {}, {});
            ADD_FAILURE() << format.rawValue();
        } catch (const BuildError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Building " + std::string(format.label()) + " discs is not part of this version of Tamber.");
        }
        EXPECT_TRUE(fs::exists(t.ctx.inputs.output)) << format.rawValue();
    }
}

TEST(BuildSequence, TheContextNamesTheBuildFolders) {
    Project disc = Context::project(DiscFormat::dvd);
    const auto ctx = BuildSequence::context(disc, "/p/Trip/Build", nullptr, nullptr);
    EXPECT_EQ(ctx->inputs.work, fs::path("/p/Trip/Build/Work"));
    EXPECT_EQ(ctx->inputs.cache, fs::path("/p/Trip/Build/Work/Encoded"));
    EXPECT_EQ(ctx->inputs.output, fs::path("/p/Trip/Build/Trip"));
}

// A Video CD is its own image: the cue sheet comes back and nothing is written.
TEST(BuildSequence, AVideoCDIsItsOwnImage) {
    Context t(DiscFormat::vcd);
    DiscKind::Made made;
    made.folder = t.ctx.inputs.output;
    made.image = DiscKind::Made::Image::cueSheet;
    made.cueSheet = t.ctx.inputs.output / "Trip.cue";
    EXPECT_EQ(BuildSequence::makeImage(t.ctx, made, t.dir.path()), t.ctx.inputs.output / "Trip.cue");
    EXPECT_FALSE(fs::exists(t.dir / "Trip.iso"));
}

TEST(BuildSequence, CancelledImageLeavesNoImage) {
    Context t(DiscFormat::dvd);
    fs::create_directories(t.ctx.inputs.output / "VIDEO_TS");
    test::writeFile(t.ctx.inputs.output / "VIDEO_TS" / "VTS_01_1.VOB", std::string(4096, 'v'));
    DiscKind::Made made;
    made.folder = t.ctx.inputs.output;
    made.files = {{{"VIDEO_TS", "VTS_01_1.VOB"}, t.ctx.inputs.output / "VIDEO_TS" / "VTS_01_1.VOB", 4096}};
    made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
    t.ctx.cancel();
    try {
        BuildSequence::makeImage(t.ctx, made, t.dir.path());
        ADD_FAILURE();
    } catch (const BuildError& e) {
        EXPECT_TRUE(e.isCancelled());
    }
    EXPECT_FALSE(fs::exists(t.dir / "Trip.iso"));
}

// While one build of a project runs, a second one into the same Build folder (from either front
// end, in this process or another) is refused at once and touches nothing; once the first has
// ended, the next build runs. Hidden partial images a killed image stage left are removed first.
TEST(BuildSequence, ASecondBuildOfTheFolderIsRefusedWhileOneRuns) {
    test::TempDir dir;
    const fs::path build = dir / "Build";
    fs::create_directories(build);
    test::writeFile(build / ".Trip.iso.part-Zx81Qa", "half an image");
    test::writeFile(build / ".hidden note", "mine");

    Project p = Context::project(DiscFormat::dvd);
    const auto first = BuildSequence::context(p, build, [](const std::string&) {}, [](const std::string&, double) {});
    const auto second = BuildSequence::context(p, build, [](const std::string&) {}, [](const std::string&, double) {});

    std::optional<std::string> refusal;
    bool partialGone = false;
    DiscKind kind;
    kind.author = [&](BuildContext& ctx, std::int64_t) -> DiscKind::Made {
        partialGone = !fs::exists(build / ".Trip.iso.part-Zx81Qa");
        try {
            BuildSequence::run(*second, kind, {.output = OutputChoice::folder}, {});
        } catch (const BuildError& e) {
            if (e.isRefused()) refusal = e.what();
        }
        throw BuildError::tool("stopped here by the test, as " + ctx.inputs.project.name);
    };
    EXPECT_THROW(BuildSequence::run(*first, kind, {.output = OutputChoice::folder}, {}), BuildError);
    EXPECT_TRUE(partialGone);
    EXPECT_EQ(test::readFile(build / ".hidden note"), "mine");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, "Another build is already running in " + build.string() +
                            ". Wait for it to finish, or stop it, and build again.");

    // The first build has ended: its lock went with it.
    kind.author = [](BuildContext&, std::int64_t) -> DiscKind::Made { throw BuildError::tool("second"); };
    try {
        BuildSequence::run(*second, kind, {.output = OutputChoice::folder}, {});
        ADD_FAILURE();
    } catch (const BuildError& e) {
        EXPECT_EQ(std::string(e.what()), "second");
    }
}

namespace {

// The previous build's results as a build of "Trip" leaves them in `build`.
const std::vector<std::pair<std::string, std::string>> previousResults{
    {"Trip/VIDEO_TS/VTS_01_1.VOB", "the old title"},
    {"Trip Report.txt", "the old report"},
    {"Trip.iso", "the old image"},
    {"Trip.dvd", "LayerBreak=1\r\nTrip.iso\r\n"},
};

// Every file under `folder` with its bytes and modification time.
std::string snapshot(const fs::path& folder) {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        lines.push_back(fs::relative(entry.path(), folder).string() + " " + test::readFile(entry.path()) + " " +
                        std::to_string(entry.last_write_time().time_since_epoch().count()));
    }
    std::ranges::sort(lines);
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

} // namespace

// A rebuild that fails, wherever it fails, leaves the previous disc folder, report, image and
// layer-break file byte for byte as they were (they were once deleted first), and the half-made
// new disc is gone; while it runs, the previous results are out of its way.
TEST(BuildSequence, AFailedRebuildKeepsThePreviousDisc) {
    test::TempDir dir;
    const fs::path build = dir / "Build";
    for (const auto& [name, bytes] : previousResults) {
        fs::create_directories((build / name).parent_path());
        test::writeFile(build / name, bytes);
    }
    const std::string before = snapshot(build);

    Project p = Context::project(DiscFormat::dvd);
    const auto ctx = BuildSequence::context(p, build, [](const std::string&) {}, [](const std::string&, double) {});
    bool outOfTheWay = false;
    DiscKind kind;
    kind.author = [&](BuildContext& ctx, std::int64_t) -> DiscKind::Made {
        outOfTheWay = fs::is_empty(ctx.inputs.output) && !fs::exists(build / "Trip.iso") && !fs::exists(build / "Trip Report.txt");
        fs::create_directories(ctx.inputs.output / "VIDEO_TS");
        test::writeFile(ctx.inputs.output / "VIDEO_TS" / "VTS_01_1.VOB", "half a new title");
        throw BuildError::tool("Could not write \"menu-1.png\": Permission denied.");
    };
    EXPECT_THROW(BuildSequence::run(*ctx, kind, {.output = OutputChoice::image}, {}), BuildError);
    EXPECT_TRUE(outOfTheWay);
    EXPECT_EQ(snapshot(build), before);
    for (const auto& entry : fs::directory_iterator(build))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".previous")) << entry.path();
}

// A build killed while the previous disc was set aside: the next build puts that disc back in
// place of the half-made one before anything else, so a failure keeps it too.
TEST(BuildSequence, APreviousDiscSetAsideByAKilledBuildComesBack) {
    test::TempDir dir;
    const fs::path build = dir / "Build";
    fs::create_directories(build / ".Trip.previous" / "VIDEO_TS");
    test::writeFile(build / ".Trip.previous" / "VIDEO_TS" / "VTS_01_1.VOB", "the last good title");
    fs::create_directories(build / "Trip" / "VIDEO_TS");
    test::writeFile(build / "Trip" / "VIDEO_TS" / "VTS_01_1.VOB", "half a title");

    Project p = Context::project(DiscFormat::dvd);
    const auto ctx = BuildSequence::context(p, build, [](const std::string&) {}, [](const std::string&, double) {});
    DiscKind kind;
    kind.author = [](BuildContext&, std::int64_t) -> DiscKind::Made { throw BuildError::tool("stopped by the test"); };
    EXPECT_THROW(BuildSequence::run(*ctx, kind, {.output = OutputChoice::folder}, {}), BuildError);
    EXPECT_EQ(test::readFile(build / "Trip" / "VIDEO_TS" / "VTS_01_1.VOB"), "the last good title");
    EXPECT_FALSE(fs::exists(build / ".Trip.previous"));
}

// A build of a project another build is making is refused before any video is probed: the
// refusal needs no probe, so it comes at once (here the video would be refused too, later).
TEST(BuildSequence, AnotherBuildIsRefusedBeforeTheVideosAreProbed) {
    test::TempDir dir;
    const fs::path build = dir / "Build";
    fs::create_directories(build);
    const int held = ::open(build.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    Project p = Context::project(DiscFormat::dvd);
    MediaItem video;
    video.name = "Holiday";
    video.path = (dir / "Holiday.mp4").string();
    test::writeFile(video.path, "no video at all");
    video.info.duration = 60;
    p.media.push_back(video);
    const auto ctx = BuildSequence::context(p, build, [](const std::string&) {}, [](const std::string&, double) {});
    try {
        BuildSequence::run(*ctx, {.output = OutputChoice::folder}, {});
        ADD_FAILURE();
    } catch (const BuildError& e) {
        EXPECT_TRUE(e.isRefused());
        EXPECT_EQ(std::string(e.what()), "Another build is already running in " + build.string() +
                                             ". Wait for it to finish, or stop it, and build again.");
    }
    ::close(held);
}

// The image is written while the disc is checked: it takes its name only when the check passes.
// A failed check leaves no image (nor its hidden part) and fails with the check's own sentence,
// also when the check ends before the image's bytes are all written or long after.
TEST(BuildSequence, TheImageStandsOnlyWhenTheCheckPasses) {
    test::TempDir dir;
    const fs::path build = dir / "Build";
    fs::create_directories(build);
    const Project p = Context::project(DiscFormat::dvd);
    struct Case {
        bool passes;
        int checkMilliseconds;
    } cases[] = {{false, 0}, {false, 300}, {true, 0}, {true, 300}};
    for (const Case& c : cases) {
        const auto ctx = BuildSequence::context(p, build, [](const std::string&) {}, [](const std::string&, double) {});
        DiscKind kind = *discKind(DiscFormat::dvd);
        kind.author = [](BuildContext& ctx, std::int64_t) {
            const fs::path vob = ctx.inputs.output / "VIDEO_TS" / "VTS_01_1.VOB";
            fs::create_directories(vob.parent_path());
            test::writeFile(vob, std::string(std::size_t(48) << 20, 'v'));
            DiscKind::Made made;
            made.folder = ctx.inputs.output;
            made.files = {{{"VIDEO_TS", "VTS_01_1.VOB"}, vob, std::int64_t(48) << 20}};
            made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
            return made;
        };
        kind.check = [c](const DiscKind::Made&, DiscCheck::Report& report, const BuildContext&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.checkMilliseconds));
            if (!c.passes) report.problems.push_back("VTS_01_1.VOB is not a disc of this test.");
        };
        const std::string label = std::to_string(c.passes) + "/" + std::to_string(c.checkMilliseconds);
        try {
            const auto result = BuildSequence::run(*ctx, kind, {.output = OutputChoice::image}, {});
            EXPECT_TRUE(c.passes) << label;
            ASSERT_TRUE(result.image) << label;
            EXPECT_GT(fs::file_size(*result.image), std::uintmax_t(48) << 20) << label;
        } catch (const BuildError& e) {
            EXPECT_FALSE(c.passes) << label << ": " << e.what();
            EXPECT_FALSE(e.isCancelled()) << label;
            EXPECT_NE(std::string(e.what()).find("VTS_01_1.VOB is not a disc of this test."), std::string::npos)
                << label << ": " << e.what();
            EXPECT_FALSE(fs::exists(build / "Trip.iso")) << label;
        }
        for (const auto& entry : fs::directory_iterator(build))
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << label << entry.path();
    }
}
