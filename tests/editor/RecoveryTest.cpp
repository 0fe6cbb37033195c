// Recovery copies, the offer after a crash, the timed save, and saves interrupted by SIGKILL.
#include "editor/AppModelTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/EditorHelper.h"

#include "model/ProjectFile.h"

#include <random>

#include <sys/stat.h>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

// Steps the model by hand, with edits, a clock the test moves, tick and finishWrites, so that the
// recovery copy and the timed save can be examined at a known moment. CrashTest throws away a
// model that holds an unsaved edit and makes a new one; the answers put in the prompter beforehand
// then decide what opening does with the copy. The last test leaves saving to a helper process,
// kills it and compares the file with two known encodings. The small function here strips line
// ends and spaces from the output of shell tools.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

TEST_F(EditorTest, TickKeepsTheChangesWhereJqFindsThem) {
    if (!haveTool("jq") || !haveTool("sha256sum")) GTEST_SKIP() << "jq or sha256sum is not installed";
    const fs::path file = create("Demo");
    model->edit("Test Edit", [](Project& p) { p.name = "Renamed"; });
    model->tick();
    model->finishWrites();
    // Works the copy's name out without the model's code: the first 24 hex digits of the SHA-256
    // of the project's real path. printf %s adds no line end, which would change the digest. The
    // word "sh" after the script becomes $0, so the path arrives as $1.
    const std::string digits =
        trimmed(run({"sh", "-c", "printf %s \"$(realpath \"$1\")\" | sha256sum | cut -c1-24", "sh", file.string()}).out);
    const fs::path copy = recovery() / (digits + ".tamber");
    EXPECT_EQ(model->recoveryFile(file), copy);
    EXPECT_EQ(trimmed(run({"jq", "-r", ".name", copy.string()}).out), "Renamed");
    EXPECT_TRUE(model->lastRecovered());

    // Nothing new: no second write.
    const auto written = fs::last_write_time(copy);
    // Dating the copy back an hour makes a second write show: it would set a fresh time, while two
    // writes in quick succession might carry times too close to tell apart.
    fs::last_write_time(copy, written - std::chrono::hours(1));
    model->tick();
    model->finishWrites();
    EXPECT_EQ(fs::last_write_time(copy), written - std::chrono::hours(1));

    // A real save makes the copy needless, so it must go, and lastRecovered with it.
    model->saveNow();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(model->lastRecovered());
}

TEST_F(EditorTest, ACleanProjectWritesNoCopy) {
    const fs::path file = create("Demo");
    model->tick();
    EXPECT_FALSE(fs::exists(model->recoveryFile(file)));
}

TEST_F(EditorTest, TwoProjectsOfOneNameKeepSeparateCopies) {
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    model->create("Holiday", DiscFormat::dvd, TVStandard::pal, false, dir / "one");
    // Taken before the second create, after which projectFile names the other project. Both are
    // called Holiday, so only the path can keep their copies apart.
    const fs::path a = *model->projectFile();
    model->create("Holiday", DiscFormat::dvd, TVStandard::pal, false, dir / "two");
    EXPECT_NE(model->recoveryFile(a), model->recoveryFile(*model->projectFile()));
}

// Fixture for a program that died with unsaved changes. Tests set prompter.answers before they
// open the file, since the question comes up during open.
class CrashTest : public EditorTest {
protected:
    // Makes Demo, edits it and keeps the edit as a crash would leave it: in the copy only.
    fs::path crashAfterEdit() {
        const fs::path file = create("Demo");
        model->edit("Test Edit", [](Project& p) { p.name = "Unsaved"; });
        model->tick();
        model.reset();  // the crash: nothing saved, the copy stays
        // The new model knows of the edit only through what is on disk, as a restarted program
        // would.
        model = make();
        return file;
    }
};

TEST_F(CrashTest, ReopeningOffersTheChanges) {
    const fs::path file = crashAfterEdit();
    // Answers are button positions: 0 is Recover and 1 is Discard Changes, in the order checked
    // below.
    prompter.answers = {0};
    model->open(file);
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "Recover unsaved changes?");
    // The alert names the project as the copy has it, "Unsaved"; the file itself still says
    // "Demo".
    EXPECT_TRUE(prompter.alerts[0].informative.starts_with("Tamber stopped before \"Unsaved\" was saved. Its changes were kept at "));
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Recover", "Discard Changes"}));
    EXPECT_EQ(model->openProject()->name, "Unsaved");
    EXPECT_TRUE(model->hasUnsavedChanges());
    // Recovered changes count as unsaved but are no undo step, so there is nothing to undo back to
    // the file's state.
    EXPECT_TRUE(AppModelDetail::history(*model).empty());
    EXPECT_EQ(model->status(), "Unsaved changes recovered. Save to keep them.");
    // The copy outlives the recovery until a save, so a second crash would not lose the changes.
    EXPECT_TRUE(fs::exists(model->recoveryFile(file)));
    // Closing asks whether to save.
    prompter.answers = {2};
    // Answer 2 makes close return false, and the project stays open.
    EXPECT_FALSE(model->close());
    EXPECT_EQ(prompter.alerts.back().message, "Do you want to save your project?");
}

TEST_F(CrashTest, DiscardingRemovesTheCopy) {
    const fs::path file = crashAfterEdit();
    prompter.answers = {1};
    model->open(file);
    EXPECT_EQ(model->openProject()->name, "Demo");
    EXPECT_FALSE(fs::exists(model->recoveryFile(file)));
}

TEST_F(CrashTest, StaleUnreadableAndEqualCopiesGoSilently) {
    struct Case {
        std::string title;
        std::function<void(const fs::path& copy, const fs::path& file)> spoil;
    };
    const std::vector<Case> cases = {
        {"older than the file", [](const fs::path& copy, const fs::path& file) {
             // Five seconds before the file's own time: the file was saved after the copy, so the
             // copy has nothing newer to offer.
             fs::last_write_time(copy, fs::last_write_time(file) - std::chrono::seconds(5));
         }},
        {"unreadable", [](const fs::path& copy, const fs::path&) { writeFile(copy, "{broken"); }},
        // Opening a pipe once waited for ever for a writer.
        {"a pipe", [](const fs::path& copy, const fs::path&) {
             // The regular file has to go first, because mkfifo fails on a name that exists.
             fs::remove(copy);
             ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0);
         }},
        {"equal to the file", [](const fs::path& copy, const fs::path& file) { fs::copy_file(file, copy, fs::copy_options::overwrite_existing); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case creates Demo afresh, so the folder of the case before is cleared away.
        fs::remove_all(dir / "Demo");
        const fs::path file = crashAfterEdit();
        const fs::path copy = model->recoveryFile(file);
        c.spoil(copy, file);
        // The other copies are made newer than the file, so that their age cannot be the reason
        // they are dropped.
        if (c.title != "older than the file") fs::last_write_time(copy, fs::last_write_time(file) + std::chrono::seconds(5));
        prompter.alerts.clear();
        model->open(file);
        EXPECT_TRUE(prompter.alerts.empty());
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_EQ(model->openProject()->name, "Demo");
        ASSERT_TRUE(model->close());
    }
}

TEST_F(EditorTest, AutosaveComesHalfAnHourAfterTheLastSave) {
    const fs::path file = create("Demo");
    model->edit("Test Edit", [](Project& p) { p.autosave = true; });
    // Sets the moment the half hour counts from. It also saves the autosave setting itself, so the
    // next tick finds nothing to do.
    model->saveNow();
    model->tick();
    EXPECT_FALSE(model->hasUnsavedChanges());

    model->edit("Test Edit", [](Project& p) { p.name = "Edited"; });
    // One second short of 30 minutes: the tick writes only the recovery copy, and the project file
    // still has the old name.
    clock.advance(1799);
    model->tick();
    model->finishWrites();
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_TRUE(fs::exists(model->recoveryFile(file)));
    EXPECT_EQ(Project::load(readFile(file)).name, "Demo");

    // 1799 + 1 = 1800 seconds, the exact half hour, is already enough.
    clock.advance(1);
    model->tick();
    // Checked without finishWrites: the timed save has to be complete when tick returns.
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(Project::load(readFile(file)).name, "Edited");
    EXPECT_FALSE(fs::exists(model->recoveryFile(file)));
    EXPECT_TRUE(model->status().starts_with("Autosaved at ")) << model->status();
}

TEST_F(EditorTest, AutosaveOffNeverSaves) {
    const fs::path file = create("Demo");
    model->edit("Test Edit", [](Project& p) { p.name = "Edited"; });
    // Two hours is four times the autosave interval, so with autosave not switched on only the
    // recovery copy may appear.
    clock.advance(7200);
    model->tick();
    model->finishWrites();
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_EQ(Project::load(readFile(file)).name, "Demo");
    EXPECT_TRUE(fs::exists(model->recoveryFile(file)));
}

// A project large enough that a save takes a while, so the kills land inside writes. Its titles
// are slideshows, so opening it sends no video to be probed.
Project bigProject(const std::string& name) {
    Project p = Project::newProject(name, DiscFormat::dvd, TVStandard::pal, false);
    std::vector<MediaItem> media;
    for (int i = 0; i < 300; ++i) {
        MediaItem item;
        item.name = name + " title " + std::to_string(i);
        item.kind = MediaKind::slideshow;
        item.slideshow = Slideshow{};
        for (int s = 0; s < 8; ++s) {
            Slide slide;
            // The project's name is in the titles and the 300 × 8 = 2400 slide paths, so the two
            // versions differ throughout and a mixture of them would match neither.
            slide.path = "/pictures/" + name + "/" + std::to_string(i) + "-" + std::to_string(s) + ".jpg";
            item.slideshow->slides.push_back(slide);
        }
        media.push_back(item);
    }
    p.media = media;
    return p;
}

TEST_F(EditorTest, SavesKilledAtRandomMomentsLeaveOneWholeVersion) {
    const fs::path file = create("Demo");
    // Closed so that the helper is the only one to write this file.
    ASSERT_TRUE(model->close());
    const Project a = bigProject("Demo"), b = bigProject("Other");
    ProjectFile::write(a, dir / "a.json");
    ProjectFile::write(b, dir / "b.json");
    // The full encodings are the only two contents accepted below; a cut or mixed file equals
    // neither.
    const std::string bytesA = ProjectFile::encode(a), bytesB = ProjectFile::encode(b);
    ASSERT_NE(bytesA, bytesB);

    // A fixed seed repeats the same delays from run to run, though where in a save a kill lands
    // still depends on the machine's speed.
    std::mt19937 random(26);
    // In microseconds, so up to 40 ms.
    std::uniform_int_distribution<int> moment(0, 40'000);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Helper helper({"save", file.string(), (dir / "a.json").string(), (dir / "b.json").string()});
        // Asked before the sleep so that the random delay is not spent on starting the process.
        ASSERT_TRUE(helper.ready());
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        helper.kill();
        const std::string left = readFile(file);
        EXPECT_TRUE(left == bytesA || left == bytesB) << "a torn file of " << left.size() << " bytes";
    }
}

} // namespace
} // namespace tamber::test
