/*
 * Checks how BuildSteps picks an author by disc format and how it turns the result into an image.
 * BuildSteps::author fills a Made from whichever author function is installed, and makeImage then
 * takes that Made to a finished file. The authors are state shared by the whole process, so a test
 * that sets them must clear them again, and the refusal test counts on none being left over.
 * Lambdas play the authors here, so no real disc is authored.
 */
#include "build/BuildSteps.h"

#include "build/BuildContext.h"
#include "build/BuildError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// A build context in a temporary folder that ignores log lines and progress. The folder is
// declared first because ctx is built from its paths.
struct Context {
    test::TempDir dir;
    BuildContext ctx;

    explicit Context(DiscFormat format)
        : ctx(project(format), dir / "Work", dir / "Disc", [](const std::string&) {}, [](const std::string&, double) {}) {
        // The context is given its output path before the folder exists, so the folder is made
        // here for tests that write into it.
        fs::create_directories(ctx.output);
    }

    static Project project(DiscFormat format) {
        Project p;
        p.name = "Trip";
        p.format = format;
        return p;
    }
};

// Installs authors for one test and removes them after it.
struct Installed {
    explicit Installed(BuildSteps::Authors authors) { BuildSteps::setAuthors(std::move(authors)); }
    // Setting an empty Authors puts back the state in which the kinds that need an author are
    // refused, even when an assertion ends the test early.
    ~Installed() { BuildSteps::setAuthors({}); }
};

} // namespace

TEST(BuildSteps, KindsWithoutAnAuthorAreRefused) {
    // DVD is left out of the list: these four are the formats expected to be refused while no
    // author is installed.
    for (DiscFormat format : {DiscFormat::vcd, DiscFormat::hdDVD, DiscFormat::bluray, DiscFormat::uhdBluray}) {
        Context t(format);
        try {
            BuildSteps::author(t.ctx, 4'000'000);
            ADD_FAILURE() << format.rawValue();
        } catch (const BuildError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Building " + std::string(format.label()) + " discs is not part of this version of Tamber.");
        }
    }
}

TEST(BuildSteps, AuthorsAndWhatTheyMake) {
    BuildSteps::Authors authors;
    authors.videoCD = [](BuildContext& ctx) { return ctx.output / "Trip.cue"; };
    authors.bluray = [](BuildContext& ctx, std::int64_t) { return ctx.output; };
    authors.blurayFileOrder = [](const fs::path& folder) {
        // The file is described but not created, which is enough because this test calls author
        // and not makeImage for the Blu-ray.
        return std::pair{std::vector<ImageFile>{{{"BDMV", "index.bdmv"}, folder / "BDMV" / "index.bdmv", 120}},
                         std::vector<std::vector<std::string>>{{"BDMV", "AUXDATA"}}};
    };
    Installed installed(authors);

    Context bluray(DiscFormat::uhdBluray);
    const BuildSteps::Made bd = BuildSteps::author(bluray.ctx, 60'000'000);
    // The UHD project is served by the same bluray function; its files and folders come from
    // blurayFileOrder, and the image is to use UDF 2.50.
    EXPECT_EQ(bd.udf, UDFVersion::v250);
    ASSERT_EQ(bd.files.size(), 1u);
    EXPECT_EQ(bd.dirs, (std::vector<std::vector<std::string>>{{"BDMV", "AUXDATA"}}));

    // A Video CD is its own image: the cue sheet comes back and nothing is written.
    Context vcd(DiscFormat::vcd);
    const BuildSteps::Made cd = BuildSteps::author(vcd.ctx, 1'150'000);
    EXPECT_EQ(cd.vcdImage, vcd.ctx.output / "Trip.cue");
    EXPECT_EQ(cd.folder, vcd.ctx.output);
    EXPECT_TRUE(cd.files.empty());
    EXPECT_EQ(BuildSteps::makeImage(vcd.ctx, cd, vcd.dir.path()), vcd.ctx.output / "Trip.cue");
    EXPECT_FALSE(fs::exists(vcd.dir / "Trip.iso"));
}

TEST(BuildSteps, CancelledImageLeavesNoImage) {
    Context t(DiscFormat::dvd);
    fs::create_directories(t.ctx.output / "VIDEO_TS");
    test::writeFile(t.ctx.output / "VIDEO_TS" / "VTS_01_1.VOB", std::string(4096, 'v'));
    // Made is filled by hand, so makeImage runs without any authoring before it.
    BuildSteps::Made made;
    made.folder = t.ctx.output;
    made.files = {{{"VIDEO_TS", "VTS_01_1.VOB"}, t.ctx.output / "VIDEO_TS" / "VTS_01_1.VOB", 4096}};
    made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
    // The cancel comes before makeImage starts, so the call must notice a request that is already
    // pending.
    t.ctx.cancel();
    try {
        BuildSteps::makeImage(t.ctx, made, t.dir.path());
        ADD_FAILURE();
    } catch (const BuildError& e) {
        EXPECT_TRUE(e.isCancelled());
    }
    EXPECT_FALSE(fs::exists(t.dir / "Trip.iso"));
}
