// Where a project lives: a folder or file name that is not valid UTF-8 opens, saves and builds
// as any other (paths stay bytes), and opening a project first puts back the last good disc a
// killed build left set aside.
#include "editor/AppModelTestSupport.h"

#include "editor/NativePath.h"
#include "model/ProjectFile.h"

#include <functional>

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

// "Ferien ä" and "Alt ü" written in Latin-1, as an old disk or a copied archive names them.
const std::string latin1Folder = "Ferien \xE4";
const std::string latin1File = "Alt \xFC.tamber";

TEST_F(EditorTest, ANameThatIsNotUtf8OpensSavesAndBuildsInPlace) {
    const fs::path folder = dir / latin1Folder;
    const fs::path file = folder / latin1File;
    const fs::path clip = folder / "Assets" / "Media" / "clip.mov";
    put(clip, "a video");
    Project project = Project::newProject("Alt", DiscFormat::dvd, TVStandard::pal, false);
    MediaItem item;
    item.name = "Clip";
    item.path = "/home/ann/Alt/Assets/Media/clip.mov";  // where it was made
    project.media.push_back(item);
    ProjectFile::write(project, file);

    model->open(file);
    ASSERT_TRUE(model->openProject());
    EXPECT_EQ(model->projectFile(), file);
    EXPECT_EQ(model->buildFolder(), folder / "Build");
    EXPECT_EQ(model->openProject()->media.front().path, clip.string());
    model->edit("Test Edit", [](Project& p) { p.discLabel = "FERIEN"; });
    model->saveProject();
    EXPECT_EQ(model->status(), "Project saved.");
    EXPECT_EQ(Project::load(readFile(file)).discLabel, "FERIEN");
    EXPECT_FALSE(model->hasUnsavedChanges());
    // The file holds the path as text; opened again, the video is found in its place by its bytes.
    ASSERT_TRUE(model->close());
    model->open(file);
    EXPECT_EQ(model->openProject()->media.front().path, clip.string());
    // Nothing was written under a name made "valid" on the way.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == latin1Folder || entry.path().filename() == "config" ||
                    entry.path().filename() == "Recovery")
            << entry.path();
}

// The windows reach such a project through the recent list and the file dialog: Qt holds names
// as text, which cannot carry the bytes, so both keep or find them again.
TEST_F(EditorTest, ANameThatIsNotUtf8ComesBackFromTheRecentListAndTheFileDialog) {
    const fs::path file = dir / latin1Folder / latin1File;
    fs::create_directories(file.parent_path());
    ProjectFile::write(Project::newProject("Alt", DiscFormat::dvd, TVStandard::pal, false), file);
    AppModel::addRecent(dir / "Plain" / "Plain.tamber");
    bool failed = false;
    model->openInBackground(file, [&](const std::string&) { failed = true; });
    ASSERT_TRUE(settle([&] { return model->openProject().has_value() || failed; }));
    ASSERT_FALSE(failed);
    EXPECT_EQ(model->projectFile(), file);
    model->edit("Test Edit", [](Project& p) { p.discLabel = "FERIEN"; });
    model->saveProject();
    EXPECT_EQ(model->status(), "Project saved.");
    EXPECT_EQ(Project::load(readFile(file)).discLabel, "FERIEN");
    ASSERT_TRUE(model->close());

    put(dir / "Plain" / "Plain.tamber", "");
    const auto recent = AppModel::recent();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent.front(), file);
    model->open(recent.front());
    EXPECT_EQ(model->projectFile(), file);

    // The dialog shows each byte that is not UTF-8 as a replacement character; a user types the
    // name as they read it, as Latin-1. Either finds the file; a name that is there stays as it is.
    const QString shown = QString::fromUtf8(file.c_str());
    EXPECT_TRUE(shown.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(NativePath::fromShown(shown), file);
    const QString typed = QString::fromStdString((dir / "Ferien ä" / "Alt ü.tamber").string());
    EXPECT_EQ(NativePath::fromShown(typed), file);
    EXPECT_EQ(NativePath::fromShown(QString::fromStdString((dir / "Plain" / "Plain.tamber").string())),
              dir / "Plain" / "Plain.tamber");
    EXPECT_EQ(NativePath::fromShown(QString::fromStdString((dir / "Nowhere" / "x.tamber").string())),
              dir / "Nowhere" / "x.tamber");
}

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
         // The system's own words, in the language the run is in.
         "Could not save the project: " + std::error_code(EISDIR, std::generic_category()).message() +
             "; your changes are kept but not saved."},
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
