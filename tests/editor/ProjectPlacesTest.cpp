// Where a project lives and how it is saved: opening a project first puts back the last good
// disc a killed build left set aside, and every save says what happened.
#include "editor/AppModelTestSupport.h"

#include "model/ProjectFile.h"

#include <functional>

#include <unistd.h>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EditorTest, OpeningPutsBackTheDiscAKilledBuildSetAside) {
    const fs::path file = create("Trip");
    ASSERT_TRUE(model->close());
    const fs::path build = file.parent_path() / "Build";
    put(build / ".Trip.previous" / "VIDEO_TS" / "VTS_01_1.VOB", "the last good title");
    put(build / ".Trip.iso.previous", "the last good image");
    put(build / "Trip" / "VIDEO_TS" / "VTS_01_1.VOB", "half a title");

    model->open(file);
    EXPECT_EQ(readFile(build / "Trip" / "VIDEO_TS" / "VTS_01_1.VOB"), "the last good title");
    EXPECT_EQ(readFile(build / "Trip.iso"), "the last good image");
    EXPECT_FALSE(fs::exists(build / ".Trip.previous"));
    EXPECT_FALSE(fs::exists(build / ".Trip.iso.previous"));
}

// A save that cannot be written says why in one sentence and keeps the changes, unsaved; the
// next one that can says so.
TEST_F(EditorTest, SavingSaysWhatHappened) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> spoil;
        std::function<void(const fs::path& file)> mend;
        std::string said;
    };
    std::vector<Case> cases = {
        {"a folder where the file was", [](const fs::path& file) { fs::remove(file), fs::create_directory(file); },
         [](const fs::path& file) { fs::remove(file); },
         "Could not save the project: Is a directory; your changes are kept but not saved."},
    };
    // Only a user the system holds to permissions sees a read-only folder as one.
    if (::geteuid() != 0)
        cases.push_back({"a read-only folder",
                         [](const fs::path& file) { fs::permissions(file.parent_path(), fs::perms::owner_write, fs::perm_options::remove); },
                         [](const fs::path& file) { fs::permissions(file.parent_path(), fs::perms::owner_write, fs::perm_options::add); },
                         "Could not save the project: its folder is read-only; your changes are kept but not saved."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = create(c.what);
        model->edit("Test Edit", [](Project& p) { p.discLabel = "KEPT"; });
        c.spoil(file);
        model->saveProject();
        EXPECT_EQ(model->status(), c.said);
        EXPECT_TRUE(model->hasUnsavedChanges());
        EXPECT_EQ(model->openProject()->discLabel, "KEPT");
        c.mend(file);
        model->saveProject();
        EXPECT_EQ(model->status(), "Project saved.");
        EXPECT_EQ(Project::load(readFile(file)).discLabel, "KEPT");
        ASSERT_TRUE(model->close());
    }
}

} // namespace
} // namespace tamber::test
