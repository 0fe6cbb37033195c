/*
 * Checks on temporary folders which paths a build derives from a project's name and what it may
 * delete there. discFolder, imageFile and reportFile make the paths, and removeOwned, cleanUp and
 * PreviousResults act on them, so a badly derived name could cost the user other files.
 * BuildFolder lays out what has to survive, and Context adds a disc folder and a BuildContext for
 * the clean-up tests. The last tests cover the log line for shared bit rates and the raw values of
 * OutputChoice.
 */
#include "pipeline/Housekeeping.h"
#include "pipeline/PreviousResults.h"

#include "pipeline/BitratePlan.h"
#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "pipeline/OutputChoice.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

Project named(const std::string& name, DiscFormat format = DiscFormat::dvd) {
    Project p;
    p.name = name;
    p.format = format;
    return p;
}

// A build folder holding what earlier builds leave: the work folder with its cache, the burn
// log, and another project's disc folder.
struct BuildFolder {
    // Declared before build, which is initialised from it.
    test::TempDir dir;
    fs::path build = dir / "Build";

    BuildFolder() {
        fs::create_directories(build / "Work" / "Encoded");
        test::writeFile(build / "Work" / "Encoded" / "a.vob", "cached");
        test::writeFile(build / "Work" / "title1.vob", "work");
        test::writeFile(build / "Burn Log.txt", "log");
        fs::create_directories(build / "Other" / "VIDEO_TS");
    }

    // Looks at presence only, not at contents. It no longer holds once a test removes Other on
    // purpose.
    bool untouched() const {
        return fs::exists(build / "Work" / "Encoded" / "a.vob") && fs::exists(build / "Work" / "title1.vob") &&
               fs::exists(build / "Burn Log.txt") && fs::exists(build / "Other" / "VIDEO_TS");
    }
};

} // namespace

// Names the build folder already uses get " (Disc)" appended, and "work" counts as "Work" because
// some file systems ignore case. A Video CD called "Work" needs no such ending, as " (Video CD)"
// already sets it apart. "../.." loses its leading dots and its slash turns into a dash, which
// leaves "-..".
TEST(Housekeeping, DiscFolderNames) {
    const fs::path build = "/p/Build";
    struct Case {
        std::string name;
        DiscFormat format;
        std::string folder;
    } cases[] = {
        {"Holiday", DiscFormat::dvd, "Holiday"},
        {"Work", DiscFormat::dvd, "Work (Disc)"},
        {"work", DiscFormat::dvd, "work (Disc)"},
        {"A/B", DiscFormat::dvd, "A-B"},
        {"Work", DiscFormat::vcd, "Work (Video CD)"},
        {"Trip", DiscFormat::vcd, "Trip (Video CD)"},
        {"Burn Log.txt", DiscFormat::bluray, "Burn Log.txt (Disc)"},
        // Names that would leave the build folder or name it get the safe name's fallback.
        {"   ", DiscFormat::dvd, "Untitled Disc"},
        {"..", DiscFormat::dvd, "Untitled Disc"},
        {".", DiscFormat::dvd, "Untitled Disc"},
        {"../..", DiscFormat::dvd, "-.."},
    };
    for (const Case& c : cases) {
        const fs::path folder = Housekeeping::discFolder(named(c.name, c.format), build);
        EXPECT_EQ(folder, build / c.folder) << c.name;
        // The folder has to lie directly in the build folder; a separator left in the name would
        // put it deeper or outside.
        EXPECT_EQ(folder.parent_path(), build) << c.name;
    }
}

TEST(Housekeeping, ImageReportAndLayerBreakNames) {
    const fs::path build = "/p/Build";
    EXPECT_EQ(Housekeeping::imageFile(named("A/B"), build), build / "A-B.iso");
    EXPECT_EQ(Housekeeping::imageFile(named(".."), build), build / "Untitled Disc.iso");
    EXPECT_EQ(Housekeeping::layerBreakFile(build / "A-B.iso"), build / "A-B.dvd");
    // Only the last extension is replaced, so the dot inside "v1.2" survives.
    EXPECT_EQ(Housekeeping::layerBreakFile(build / "v1.2.iso"), build / "v1.2.dvd");
    // The ending goes after the complete folder name, including " (Disc)", so the report follows
    // the folder and not the project's name.
    EXPECT_EQ(Housekeeping::reportFile(build / "Work (Disc)"), build / "Work (Disc) Report.txt");
}

TEST(Housekeeping, RemovesOnlyWhatTheProjectOwns) {
    BuildFolder f;
    // Each name is taken along three routes that delete: its disc folder, its report, and the
    // set-aside that PreviousResults makes and drops.
    for (std::string name : {"..", ".", "Burn Log.txt", "Work", "work", "", "   "}) {
        Project p = named(name);
        Housekeeping::removeOwned(Housekeeping::discFolder(p, f.build), f.build);
        Housekeeping::removeOwned(Housekeeping::reportFile(Housekeeping::discFolder(p, f.build)), f.build);
        PreviousResults(p, Housekeeping::discFolder(p, f.build), f.build).drop();
    }
    // Named directly, none of these is a strict child that a build may remove.
    for (fs::path path : {f.build, f.build / ".", f.build / "..", f.build / "Work", f.build / "WORK/",
                          f.build / "Burn Log.txt", f.build / "Work" / "Encoded", f.dir.path(), f.build / "Other/.."})
        Housekeeping::removeOwned(path, f.build);
    // Still whole after paths that merely look like removable children: "Other/.." comes back to
    // the build folder itself, "WORK/" is the work folder's name in other letters with a slash
    // behind it, and "Work/Encoded" lies one level too deep.
    EXPECT_TRUE(f.untouched());
    EXPECT_TRUE(fs::exists(f.build));

    // An ordinary direct child does go, which shows that the refusals above are not just a removal
    // that never works.
    Housekeeping::removeOwned(f.build / "Other", f.build);
    EXPECT_FALSE(fs::exists(f.build / "Other"));
}

// A rebuild's set-aside: the previous image and layer-break file of this project go aside and,
// dropped, away; another project's image stays.
TEST(Housekeeping, PreviousImageSetAsideAndDropped) {
    BuildFolder f;
    test::writeFile(f.build / "A-B.iso", "image");
    test::writeFile(f.build / "A-B.dvd", "LayerBreak=1\r\n");
    test::writeFile(f.build / "C.iso", "another");
    // The constructor does the moving, so the files are already under their hidden names on the
    // next line. This project has no disc folder or report here, only the image and the layer
    // break.
    PreviousResults previous(named("A/B"), Housekeeping::discFolder(named("A/B"), f.build), f.build);
    EXPECT_FALSE(fs::exists(f.build / "A-B.iso"));
    EXPECT_EQ(test::readFile(f.build / ".A-B.iso.previous"), "image");
    EXPECT_EQ(previous.bytes(), 5 + 14);
    previous.drop();
    EXPECT_FALSE(fs::exists(f.build / ".A-B.iso.previous"));
    EXPECT_FALSE(fs::exists(f.build / ".A-B.dvd.previous"));
    EXPECT_TRUE(fs::exists(f.build / "C.iso"));
    EXPECT_TRUE(f.untouched());
}

namespace {

// The order of the members matters: ctx is built from f and its log callback writes to lines. That
// callback holds this, so a Context must stay where it was created.
struct Context {
    BuildFolder f;
    std::vector<std::string> lines;
    BuildContext ctx;

    // `cache` is relative to the Build folder.
    explicit Context(Project p = named("Trip"), std::optional<fs::path> cache = fs::path("Work") / "Encoded")
        : ctx(BuildInputs{p, f.build / "Work", Housekeeping::discFolder(p, f.build),
                          cache ? std::optional(f.build / *cache) : std::nullopt},
              [this](const std::string& line) { lines.push_back(line); }, [](const std::string&, double) {}) {
        // Gives cleanUp a disc folder to keep or remove.
        fs::create_directories(ctx.inputs.output / "VIDEO_TS");
    }
};

} // namespace

// Whether the disc folder stays depends on how far the build came and how it ended. Before
// authoring is done it goes either way; once authored it stays after a failure but goes on a
// cancel; once checked it stays in both cases. The work files go and the cache stays in every row.
TEST(Housekeeping, CleanUpAfterFailure) {
    struct Case {
        const char* what;
        bool cancelled;
        Housekeeping::Reached reached;
        bool discFolderKept;
    } cases[] = {
        {"cancelled while encoding", true, Housekeeping::Reached::start, false},
        {"author failed", false, Housekeeping::Reached::start, false},
        {"disc check failed", false, Housekeeping::Reached::authored, true},
        {"cancelled after authoring", true, Housekeeping::Reached::authored, false},
        {"image failed", false, Housekeeping::Reached::checked, true},
        {"image cancelled", true, Housekeeping::Reached::checked, true},
    };
    for (const Case& c : cases) {
        // A new folder for each row, because cleanUp deletes from it.
        Context t;
        const BuildError error = c.cancelled ? BuildError::cancelled() : BuildError::tool("It broke.");
        Housekeeping::cleanUp(error, t.ctx, c.reached);
        EXPECT_EQ(fs::exists(t.ctx.inputs.output), c.discFolderKept) << c.what;
        EXPECT_TRUE(fs::exists(t.f.build / "Work" / "Encoded" / "a.vob")) << c.what;
        EXPECT_FALSE(fs::exists(t.f.build / "Work" / "title1.vob")) << c.what;
        EXPECT_TRUE(fs::exists(t.f.build / "Burn Log.txt")) << c.what;
    }

    // With no cache to spare, everything inside the work folder goes, but the folder itself stays.
    Context noCache(named("Trip"), std::nullopt);
    // Not a BuildError: cleanUp also has to cope with other exceptions.
    Housekeeping::cleanUp(std::runtime_error("disk full"), noCache.ctx, Housekeeping::Reached::start);
    EXPECT_TRUE(fs::exists(noCache.f.build / "Work"));
    EXPECT_TRUE(fs::is_empty(noCache.f.build / "Work"));
}

TEST(Housekeeping, CleanUpOfADotNamedProjectKeepsTheBuildFolder) {
    for (std::string name : {"..", ".", "Burn Log.txt", "Work"}) {
        Context t(named(name));
        Housekeeping::cleanUp(BuildError::cancelled(), t.ctx, Housekeeping::Reached::start);
        EXPECT_TRUE(fs::exists(t.f.build / "Burn Log.txt")) << name;
        EXPECT_TRUE(fs::exists(t.f.build / "Other")) << name;
        EXPECT_TRUE(fs::exists(t.f.build / "Work" / "Encoded" / "a.vob")) << name;
        // The project's own folder still goes: "Work", for example, was given "Work (Disc)", so
        // its removal leaves the work folder's cache alone.
        EXPECT_FALSE(fs::exists(t.ctx.inputs.output)) << name;
    }
}

TEST(Housekeeping, LogShared) {
    Project p = named("Trip");
    MediaItem intro, main, extra;
    intro.name = "Intro";
    main.name = "Main";
    extra.name = "Extra";
    // The log follows this order, not the order in which the rates are given below, and leaves out
    // Extra, which has no rate.
    p.media = {intro, extra, main};
    Context t(p);
    BitratePlan plan{Project()};
    Housekeeping::logShared(t.ctx, plan);
    // Without rates there is nothing to share, so not even the heading is logged.
    EXPECT_TRUE(t.lines.empty());

    // 4200999 is logged as 4200: the kilobits are cut off, where rounding would give 4201.
    plan.rates = {{main.id, 6'350'000}, {intro.id, 4'200'999}};
    Housekeeping::logShared(t.ctx, plan);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(t.lines[0], "Bit rate shared by how busy each video is (kb/s): \"Intro\" 4200, \"Main\" 6350");
}

TEST(OutputChoice, RawValues) {
    EXPECT_EQ(OutputChoice::fromRawValue("burn"), OutputChoice::burn);
    EXPECT_EQ(OutputChoice::fromRawValue("image"), OutputChoice::image);
    EXPECT_EQ(OutputChoice::fromRawValue("folder"), OutputChoice::folder);
    // Raw values are matched with regard to case.
    EXPECT_FALSE(OutputChoice::fromRawValue("Burn"));
    EXPECT_EQ(OutputChoice(OutputChoice::image).rawValue(), "image");
    EXPECT_EQ(OutputChoice::allCases().size(), 3u);
}
