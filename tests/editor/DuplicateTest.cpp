// Duplicating as another disc kind: the Assets copied on a worker into a folder beside the
// project's, the converted copy written there and opened, the original left as it was.
#include "editor/MediaOpsTestSupport.h"
#include "editor/DiscCommands.h"

#include <sys/stat.h>

namespace tamber::test {
namespace {

// Each test creates a project, starts duplicate and lets the event loop run until the completion
// callback has been called. The call returns early, with the original still open and the copying
// under way; by the time the callback has run, the converted copy is the open project. Reopening
// the original is therefore needed before a second duplicate of it.
class DuplicateTest : public EditorTest {
protected:
    const Project& project() const { return *model->openProject(); }
    // The callback writes to locals of this function, so it has to settle before returning. The
    // result is the open project's file, which by then is the copy.
    std::filesystem::path runDuplicate(std::optional<std::string>* error = nullptr) {
        bool finished = false;
        model->disc().duplicate(DiscFormat::bluray, TVStandard::pal, false, [&](const std::optional<std::string>& e) {
            finished = true;
            if (error) *error = e;
        });
        EXPECT_TRUE(settle([&] { return finished; }));
        return *model->projectFile();
    }
};

TEST_F(DuplicateTest, TripTwiceAsHDBluray) {
    const auto original = create("Trip");
    const auto assets = original.parent_path() / "Assets";
    put(assets / "music.wav", std::string(200000, 'x'));
    put(assets / "Pictures" / "one.png", "png");
    writeFile(dir / "outside.mp4", "video");
    model->edit("Test Edit", [&](Project& p) {
        // One item lies under Assets and one outside. The first must point into the copied folder
        // afterwards, while the second keeps its path because its file is not copied.
        MediaItem inside = film("Inside", 60);
        inside.path = (assets / "music.wav").string();
        MediaItem outside = film("Outside", 60);
        outside.path = (dir / "outside.mp4").string();
        p.media = {inside, outside};
    });
    // The bytes are taken after a save, so the later comparison proves that duplicating did not
    // write to the original.
    model->saveNow();
    const std::string before = readFile(original);

    // The second round finds the first copy's folder in place and so has to take the suffix 2.
    const std::vector<std::string> names{"Trip (HD Blu-ray)", "Trip (HD Blu-ray) 2"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        bool finished = false;
        model->disc().duplicate(DiscFormat::bluray, TVStandard::pal, false, [&](const std::optional<std::string>& e) {
            finished = true;
            EXPECT_FALSE(e) << *e;
        });
        // The call returns with the copy under way, the sheet's progress published.
        EXPECT_TRUE(model->window().duplicating());
        EXPECT_EQ(*model->projectFile(), original);
        ASSERT_TRUE(settle([&] { return finished; }));
        EXPECT_FALSE(model->window().duplicating());

        const auto folder = original.parent_path().parent_path() / name;
        const auto file = folder / (name + ".tamber");
        EXPECT_EQ(*model->projectFile(), file);
        EXPECT_EQ(model->status(), "Made \"" + name + "\": a copy for HD Blu-ray. The original is unchanged.");
        EXPECT_EQ(readFile(original), before);
        EXPECT_EQ(project().name, name);
        EXPECT_EQ(project().discLabel, Project::cleanLabel(name));
        EXPECT_EQ(project().media[0].path, (folder / "Assets" / "music.wav").string());
        EXPECT_EQ(project().media[1].path, (dir / "outside.mp4").string());

        // Where jq is installed, the file is also read by an outside program, so an error shared
        // by the project's own writer and reader would show.
        if (haveTool("jq")) {
            const auto format = run({"jq", "-r", ".format", file.string()});
            EXPECT_EQ(format.out, "bluray\n");
            const auto label = run({"jq", "-r", ".name", file.string()});
            EXPECT_EQ(label.out, name + "\n");
            const auto path = run({"jq", "-r", ".media[0].path", file.string()});
            EXPECT_EQ(path.out, (folder / "Assets" / "music.wav").string() + "\n");
        }
        // A recursive diff exits with 0 only when both trees hold the same files with the same
        // contents.
        const auto diff = run({"diff", "-r", assets.string(), (folder / "Assets").string()});
        EXPECT_EQ(diff.status, 0) << diff.out;
        // Modification times are compared in whole seconds. The folder is included because putting
        // files into it changes its time, so that time can only be right if it is set after the
        // contents are copied.
        for (const char* relative : {"music.wav", "Pictures/one.png", "Pictures"}) {
            const auto a = run({"stat", "-c", "%Y", (assets / relative).string()});
            const auto b = run({"stat", "-c", "%Y", (folder / "Assets" / relative).string()});
            EXPECT_EQ(a.out, b.out) << relative;
        }
        // The copy is open now, and the next round must start from the original again.
        model->open(original);
    }
}

TEST_F(DuplicateTest, WithoutAssetsAndDroppedWhenClosed) {
    const auto original = create("Bare");
    // A project without an Assets folder can still be duplicated, and its copy gets an empty one.
    std::filesystem::remove_all(original.parent_path() / "Assets");
    const auto made = runDuplicate();
    EXPECT_TRUE(std::filesystem::is_directory(made.parent_path() / "Assets"));
    EXPECT_TRUE(std::filesystem::is_empty(made.parent_path() / "Assets"));

    model->open(original);
    bool called = false;
    model->disc().duplicate(DiscFormat::bluray, TVStandard::pal, false, [&](const auto&) { called = true; });
    // The project is closed while the copy may still be running.
    ASSERT_TRUE(model->close());
    model->disc().waitForDuplicates();
    // A completion queued by the worker would be delivered here, so only after this does an
    // uncalled callback mean that it was dropped.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_FALSE(model->openProject());
    // The first copy already holds the plain name, so this is the folder the dropped one would
    // have used.
    EXPECT_FALSE(std::filesystem::exists(original.parent_path().parent_path() / "Bare (HD Blu-ray) 2"));
}

} // namespace
} // namespace tamber::test
