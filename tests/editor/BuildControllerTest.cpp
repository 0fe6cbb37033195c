#include "editor/BuildController.h"

#include "ControllerTestSupport.h"
#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "burn/BurnLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using test::Model;
using test::settle;
using test::Watch;
namespace fs = std::filesystem;

namespace {

// A saved project with one playable video, and the folder its builds go to.
struct Saved {
    // Has to stay the first member: build is worked out from it, and members are initialised in
    // the order they are declared.
    test::TempDir dir;
    Model model;
    fs::path build = dir / "Trip" / "Build";

    Saved() {
        fs::create_directories(build);
        test::writeFile(dir / "clip.mov", "not really a video");
        Project p;
        p.name = "Trip";
        p.format = DiscFormat::dvd;
        MediaItem item;
        item.name = "Clip";
        item.path = (dir / "clip.mov").string();
        item.info.duration = 2;
        item.info.fps = 25;
        p.media = {item};
        model.open = p;
        // A model with an open project but no build folder starts no build, so both have to be set
        // here.
        model.build = build;
    }
};

// An author that writes a small VIDEO_TS, reports a stage of its own and can be held until
// the build is cancelled.
struct StandInAuthor {
    // Passed on as it is in the finished disc; when it is empty the build writes no layer break
    // file.
    std::optional<std::int64_t> layerBreak;
    bool waitForCancel = false;
    std::optional<BuildError> error;
    bool unreadableFiles = false;  // the image cannot be written from what it made
    // Shared, because the author is copied into the disc kind and again with the steps. A test
    // keeps its own copy of the pointer and still sees the flag that the running copy sets.
    std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>>(false);

    BuildController::Made operator()(BuildContext& ctx, std::int64_t) const {
        ctx.progress("Encoding the titles", 0.5);
        // One file goes to the cache and one to the rest of the work folder, so that a test can
        // tell which of the two a failed or cancelled build leaves behind. Both are written before
        // started is set and before anything is thrown, so they are there however the author ends.
        test::writeFile(*ctx.inputs.cache / "key.vob", "encoded");
        test::writeFile(ctx.inputs.work / "title1.vob", "work");
        *started = true;
        if (waitForCancel) {
            while (!ctx.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Thrown before the output folder is made, so a cancelled build leaves no disc folder.
            throw BuildError::cancelled();
        }
        if (error) throw *error;
        BuildController::Made made;
        made.folder = ctx.inputs.output;
        fs::create_directories(ctx.inputs.output / "VIDEO_TS");
        for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_0.BUP"}) {
            test::writeFile(ctx.inputs.output / "VIDEO_TS" / name, std::string(4096, 'x'));
            // Each entry holds the path on the disc, the file it is read from and its size; 4096
            // has to match the length of the string written just above.
            made.files.push_back({{"VIDEO_TS", name}, ctx.inputs.output / "VIDEO_TS" / name, 4096});
        }
        made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
        // The file goes only after it was listed, so the disc still names it and the failure comes
        // when the image is written, not in the author.
        if (unreadableFiles) fs::remove(ctx.inputs.output / "VIDEO_TS" / "VTS_01_1.VOB");
        made.layerBreak = layerBreak;
        ctx.progress("Encoding the titles", 1);
        return made;
    }
};

// A disc kind around the stand-in author. Its files are not a disc, so its check finds nothing
// (unless told a problem) and its report section says nothing.
DiscKind standInKind(StandInAuthor author, std::optional<std::string> problem = std::nullopt) {
    DiscKind kind;
    kind.author = author;
    // The problem is captured by value because the kind outlives this call. Any text added to the
    // report fails the build after authoring and before the image is written.
    kind.check = [problem](const DiscKind::Made&, DiscCheck::Report& report, const BuildContext&) {
        if (problem) report.problems.push_back(*problem);
    };
    kind.report = [](const fs::path&, DiscReport::Lines&) {};
    return kind;
}

// Replaces the disc kind only; a test that wants its own burning, drives or sound checks sets
// those on the steps it gets back.
BuildController::Steps withAuthor(StandInAuthor author) {
    BuildController::Steps steps;
    steps.kind = standInKind(std::move(author));
    return steps;
}

// Starts a build and returns once it has ended, whether it worked or failed, so the caller has to
// look at failed itself. A failed ASSERT here leaves only this helper: the test goes on after it.
void buildAndWait(BuildController& c, const Model& model, OutputChoice output, bool keepWork = false) {
    c.build(model, output, keepWork, std::nullopt);
    ASSERT_TRUE(c.running());
    ASSERT_TRUE(settle([&] { return !c.running(); }));
}

bool logHas(const BuildController& c, const std::string& prefix) {
    for (const std::string& line : c.log())
        if (line.starts_with(prefix)) return true;
    return false;
}

} // namespace

TEST(BuildController, ImageBuildRunsItsStagesInOrder) {
    Saved s;
    BuildController c(withAuthor({}));
    Watch watch(c);
    buildAndWait(c, s.model, OutputChoice::image);

    EXPECT_FALSE(c.failed()) << c.result().value_or("");
    const std::vector<std::string> expected{"Starting", "Checking the videos", "Encoding the titles",
                                            "Checking the disc", "Writing the disc image"};
    EXPECT_EQ(watch.stages, expected);
    EXPECT_EQ(c.fraction(), 1);
    EXPECT_EQ(watch.fractions.back(), 1);
    ASSERT_TRUE(c.result());
    // Only the start is compared, since the seconds that follow depend on how fast the build ran.
    EXPECT_TRUE(c.result()->starts_with("Disc image ready. (0 min ")) << *c.result();
    EXPECT_EQ(c.resultPath(), s.build / "Trip.iso");
    EXPECT_TRUE(logHas(c, "Building SD DVD \"Trip\": video 8000 kb/s, sound 192 kb/s"));
    EXPECT_TRUE(logHas(c, "Disc image: " + (s.build / "Trip.iso").string()));

    EXPECT_TRUE(fs::exists(s.build / "Trip" / "VIDEO_TS" / "VTS_01_1.VOB"));
    EXPECT_FALSE(fs::exists(s.build / "Work")); // keep-work off: the work folder goes, cache and all
    // The author gave no layer break, so there is nothing to write beside the image.
    EXPECT_FALSE(fs::exists(s.build / "Trip.dvd"));
    // Reads the image back with an outside tool, to show that the files are really in it. Without
    // isoinfo this part is left out and the rest of the test still counts.
    if (test::haveTool("isoinfo")) {
        auto listing = test::run({"isoinfo", "-f", "-i", (s.build / "Trip.iso").string()});
        EXPECT_NE(listing.out.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << listing.out;
    }
}

TEST(BuildController, FolderOutputAndKeptWork) {
    Saved s;
    BuildController c(withAuthor({}));
    buildAndWait(c, s.model, OutputChoice::folder, true);
    ASSERT_FALSE(c.failed()) << c.result().value_or("");
    EXPECT_TRUE(c.result()->starts_with("Disc folder ready. ("));
    EXPECT_EQ(c.resultPath(), s.build / "Trip");
    EXPECT_FALSE(logHas(c, "Disc image: "));
    EXPECT_FALSE(fs::exists(s.build / "Trip.iso"));
    EXPECT_TRUE(fs::exists(s.build / "Work" / "Encoded")); // pruned, not removed
    // With keep-work on, the author's own work file stays too; with it off a successful build
    // removes the whole folder.
    EXPECT_TRUE(fs::exists(s.build / "Work" / "title1.vob"));
}

TEST(BuildController, CancelDuringAuthoringKeepsTheCache) {
    Saved s;
    StandInAuthor author;
    author.waitForCancel = true;
    auto started = author.started;
    BuildController c(withAuthor(author));
    c.build(s.model, OutputChoice::image, false, std::nullopt);
    // Cancelling before the author has started would end the build earlier, with no cache file to
    // look for and another stage showing.
    ASSERT_TRUE(settle([&] { return bool(*started); }));
    c.ctx()->cancel();
    ASSERT_TRUE(settle([&] { return !c.running(); }));

    EXPECT_TRUE(c.failed());
    EXPECT_EQ(c.result(), "The build was cancelled.");
    EXPECT_EQ(c.log().back(), "ERROR: The build was cancelled.");
    // Keep-work is off, yet the cache survives: only a build that succeeds clears it, so a
    // cancelled one can pick up its encoded files next time. The other work files go.
    EXPECT_TRUE(fs::exists(s.build / "Work" / "Encoded" / "key.vob"));
    EXPECT_FALSE(fs::exists(s.build / "Work" / "title1.vob"));
    EXPECT_FALSE(fs::exists(s.build / "Trip"));
    EXPECT_EQ(c.stage(), "Encoding the titles"); // the stage stays as it was
}

// Breaks the build at four points, from the author to the burner, and checks what is left each
// time. The disc folder is kept once the author has finished it; the encoded cache is kept in all
// four cases, and the loose work files in none.
TEST(BuildController, FailuresAndWhatSurvivesThem) {
    struct Case {
        const char* what;
        std::function<void(BuildController::Steps&)> setUp;
        std::string result;
        // Whether the disc folder is still there afterwards: false just for the author error,
        // which is thrown before that folder is made.
        bool discFolderKept;
    } cases[] = {
        {"author error", [](auto& steps) {
             StandInAuthor author;
             author.error = BuildError::tool("The author broke.");
             steps.kind = standInKind(author);
         },
         "The author broke.", false},
        {"disc check", [](auto& steps) { steps.kind = standInKind({}, "The menu is missing."); },
         "The finished disc did not pass its check, so it was not made into an image or burned:\n\u2022 The menu is "
         "missing.",
         true},
        {"image", [](auto& steps) {
             StandInAuthor author;
             author.unreadableFiles = true;
             steps.kind = standInKind(author);
         },
         "VTS_01_1.VOB could not be read: ", true},
        {"no burner", [](auto& steps) { steps.burnAndLog = [](const BurnRequest& request, JobContext& job, const fs::path& image,
                                                                  const fs::path& dir) {
             burnAndLog(request, job, image, dir, {});
         };
         },
         "No DVD burner found. The disc image is kept, so it can be burned later.", true},
    };
    for (const Case& k : cases) {
        // A new project folder for each case, so that files left by one failure cannot satisfy the
        // checks of the next.
        Saved s;
        BuildController::Steps steps = withAuthor({});
        // Runs after the working steps are in place and changes only the one that should fail. It
        // has to come before the controller is made, which is given the steps as they are then.
        k.setUp(steps);
        BuildController c(steps);
        buildAndWait(c, s.model, OutputChoice::burn);
        EXPECT_TRUE(c.failed()) << k.what;
        // The system's words for a file error follow the locale, so results are compared up to them.
        EXPECT_TRUE(c.result().value_or("").starts_with(k.result)) << k.what << ": " << c.result().value_or("");
        // The failure is also the last line of the log, with the same text as the result.
        EXPECT_EQ(c.log().back(), "ERROR: " + c.result().value_or("")) << k.what;
        EXPECT_EQ(fs::exists(s.build / "Trip"), k.discFolderKept) << k.what;
        EXPECT_TRUE(fs::exists(s.build / "Work" / "Encoded" / "key.vob")) << k.what;
        EXPECT_FALSE(fs::exists(s.build / "Work" / "title1.vob")) << k.what;
    }
}

TEST(BuildController, LayerBreakFile) {
    Saved s;
    StandInAuthor dual;
    dual.layerBreak = 1'234'567;
    {
        BuildController c(withAuthor(dual));
        buildAndWait(c, s.model, OutputChoice::image);
        ASSERT_FALSE(c.failed()) << c.result().value_or("");
        // The exact bytes matter here: both lines end in a carriage return and a line feed, and
        // the image is named without its folder.
        EXPECT_EQ(test::readFile(s.build / "Trip.dvd"), "LayerBreak=1234567\r\nTrip.iso\r\n");
        EXPECT_TRUE(logHas(c, "Layer break at sector 1234567: written to Trip.dvd for ImgBurn; other burners: set the "
                              "layer break to sector 1234567"));
    }
    // Builds into the same folder as before, this time without a layer break. The Trip.dvd of the
    // first build has to go, or it would give the new image a layer break it does not have.
    BuildController single(withAuthor({}));
    buildAndWait(single, s.model, OutputChoice::image);
    EXPECT_TRUE(fs::exists(s.build / "Trip.iso"));
    EXPECT_FALSE(fs::exists(s.build / "Trip.dvd"));
}

TEST(BuildController, ReportBurnAndDrives) {
    Saved s;
    BuildController::Steps steps = withAuthor({});
    // Declared before the controller because the burn step writes to it by reference; it is read
    // only after the build has ended.
    std::vector<std::string> burned;
    steps.burnAndLog = [&](const BurnRequest&, JobContext& ctx, const fs::path& image, const fs::path&) {
        burned.push_back(image.filename().string());
        // A percentage becomes the fraction, 42.5 giving 0.425. The negative one is no usable
        // progress and is expected in the log as plain text. The empty line checks that a line
        // without any content does no harm.
        BurnLog::burnLine(ctx, "PERCENT:42.5");
        BurnLog::burnLine(ctx, "PERCENT:-1.000000");
        BurnLog::burnLine(ctx, "");
    };
    steps.listDrives = [](ProcessRegistry&) { return std::vector<Burner>{{"stdio:/dev/null", "Test drive", false, true, false, "No disc"}}; };
    BuildController c(steps);
    Watch watch(c);
    buildAndWait(c, s.model, OutputChoice::burn);
    ASSERT_FALSE(c.failed()) << c.result().value_or("");
    EXPECT_TRUE(c.result()->starts_with("Disc burned. ("));
    EXPECT_EQ(burned, std::vector<std::string>{"Trip.iso"});
    EXPECT_EQ(c.reportPath(), s.build / "Trip Report.txt");
    // Burning follows the image, so it is the last stage; the image build above ends one stage
    // earlier.
    EXPECT_EQ(watch.stages.back(), "Burning the disc");
    EXPECT_NE(std::find(watch.fractions.begin(), watch.fractions.end(), 0.425), watch.fractions.end());
    EXPECT_TRUE(logHas(c, "PERCENT:-1.000000"));

    c.refreshDrives();
    // The list is filled in later, not by the time refreshDrives returns, so it has to be waited
    // for.
    ASSERT_TRUE(settle([&] { return !c.drives().empty(); }));
    EXPECT_EQ(c.drives()[0].name, "Test drive");
}

TEST(BuildController, NothingHappensWithoutAProjectOrItsFolder) {
    Saved s;
    BuildController c(withAuthor({}));
    Model none;
    c.build(none, OutputChoice::image, false, std::nullopt);
    // Has a project but no build folder, as before a first save. Both calls are dropped without a
    // result, unlike a build refused for errors, which does set one.
    Model unsaved;
    unsaved.open = s.model.open;
    c.build(unsaved, OutputChoice::image, false, std::nullopt);
    EXPECT_FALSE(c.running());
    EXPECT_FALSE(c.result());
    EXPECT_FALSE(c.failed());
}

TEST(BuildController, ErrorsRefuseTheBuildAndKeepTheLastLog) {
    Saved s;
    BuildController c(withAuthor({}));
    buildAndWait(c, s.model, OutputChoice::folder);
    // A copy, to compare with after the refused build.
    const auto lastLog = c.log();
    ASSERT_FALSE(lastLog.empty());

    s.model.open->media[0].path = (s.dir / "gone.mov").string();
    c.build(s.model, OutputChoice::folder, false, std::nullopt);
    EXPECT_FALSE(c.running());
    EXPECT_EQ(c.result(), "Fix the problems marked in red first.");
    EXPECT_TRUE(c.failed());
    // The refusal is told through the result alone. It adds no line to the log, so what the last
    // real build said can still be read.
    EXPECT_EQ(c.log(), lastLog);
    EXPECT_TRUE(c.checks()[0].error);
}

TEST(BuildController, PressingBuildTwiceStartsOneBuild) {
    Saved s;
    StandInAuthor author;
    // Holds the first build in its author, so the second press surely comes while a build is
    // running.
    author.waitForCancel = true;
    auto started = author.started;
    // A plain int is enough: it is raised in the author step and read here only after the build
    // has ended.
    int authors = 0;
    BuildController::Steps steps;
    steps.kind = standInKind({});
    steps.kind->author = [&authors, author](BuildContext& ctx, std::int64_t rate) {
        ++authors;
        return author(ctx, rate);
    };
    BuildController c(steps);
    c.build(s.model, OutputChoice::image, false, std::nullopt);
    auto first = c.ctx();
    c.build(s.model, OutputChoice::image, false, std::nullopt);
    // The same context as before means the second press neither replaced nor restarted the running
    // build, and the cancel below reaches the one author.
    EXPECT_EQ(c.ctx(), first);
    ASSERT_TRUE(settle([&] { return bool(*started); }));
    first->cancel();
    ASSERT_TRUE(settle([&] { return !c.running(); }));
    EXPECT_EQ(authors, 1);
}

TEST(BuildController, SoundWarningsJoinTheChecks) {
    Saved s;
    // Shared and captured by value, so a check that is still waiting has a flag to look at even
    // when the test has moved on.
    auto gate = std::make_shared<std::atomic<bool>>(false);
    BuildController::Steps steps;
    int round = 0;
    steps.soundChecks = [&round, gate](const Project&) {
        // Kept by value in the check made here, so the first check goes on seeing 1 after the
        // counter has moved to 2. Only that one waits for the gate, and its number ends up in its
        // text.
        const int mine = ++round;
        BuildController::SoundCheck loud = [mine, gate](ProcessRegistry&) -> std::optional<CheckItem> {
            while (mine == 1 && !*gate) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            CheckItem item;
            item.text = "\"Clip\" is much too loud (average -5 dB). Lower its volume. (" + std::to_string(mine) + ")";
            return item;
        };
        return std::vector<BuildController::SoundCheck>{loud};
    };
    BuildController c(steps);
    c.check(s.model);
    EXPECT_TRUE(c.checkingSound());
    // The notice about menus is there at once, while the sound is still being measured; sound
    // warnings are added after it later.
    ASSERT_EQ(c.checks().size(), 1u);
    EXPECT_EQ(c.checks()[0].text, "There are no menus: the disc will play every item in order.");

    // A second check cancels the first: only its own warning arrives.
    c.check(s.model);
    *gate = true;
    ASSERT_TRUE(settle([&] { return !c.checkingSound() && c.checks().size() >= 2; }));
    // Opening the gate lets the first check finish as well. Had its warning been taken, there
    // would be a third entry, or one ending in (1).
    ASSERT_EQ(c.checks().size(), 2u);
    EXPECT_EQ(c.checks()[1].text, "\"Clip\" is much too loud (average -5 dB). Lower its volume. (2)");
}

TEST(BuildController, SoundWarningReplacesNoProblemsFound) {
    Saved s;
    // A menu with a button that plays everything, so that the project raises no notice of its own
    // and the list would read "No problems found."
    DiscMenu menu;
    menu.name = "Main";
    MenuElement e;
    e.kind = ElementKind::shape({1, 1, 1, 1}, 0);
    e.frame = {300, 300, 100, 40};
    MenuButton b;
    b.name = "Play";
    b.elementIDs = {e.id};
    b.target = PlayTarget::playAll();
    menu.elements = {e};
    menu.buttons = {b};
    s.model.open->menus = {menu};
    BuildController::Steps steps;
    bool loud = true;
    steps.soundChecks = [&loud](const Project&) {
        // The flag is copied when the check is made, so the running check does not read the test's
        // variable while it is changed below.
        return std::vector<BuildController::SoundCheck>{[loud](ProcessRegistry&) -> std::optional<CheckItem> {
            if (!loud) return std::nullopt;
            CheckItem item;
            item.text = "Too loud.";
            return item;
        }};
    };
    BuildController c(steps);
    c.check(s.model);
    ASSERT_TRUE(settle([&] { return !c.checkingSound(); }));
    ASSERT_EQ(c.checks().size(), 1u);
    // The warning takes the place of the all-clear line instead of following it, since the two
    // would contradict each other.
    EXPECT_EQ(c.checks()[0].text, "Too loud.");

    // The outer function reads the flag by reference, so the next check is made with the new value
    // and the all-clear line comes back.
    loud = false;
    c.check(s.model);
    ASSERT_TRUE(settle([&] { return !c.checkingSound(); }));
    ASSERT_EQ(c.checks().size(), 1u);
    EXPECT_EQ(c.checks()[0].text, "No problems found.");
}
