// Creating, opening, saving and closing projects; the recent list; the status after opening.
#include "editor/AppModelTestSupport.h"
#include "editor/AppModelDetail.h"

#include "model/FileCheck.h"
#include "model/ProjectFile.h"

#include <sys/stat.h>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

// The tests take projects through creating, saving, closing and opening, and compare the model
// with the files on disk. Answers to the save question are queued in the prompter beforehand, and
// its records show what was asked. Many tests set a marker status first, so that an action meant
// to stay silent can be told from one that reports. Edits are saved before a close wherever no
// question is wanted.
TEST_F(EditorTest, CreateNamesFolderAndFileFromTheName) {
    struct Case {
        std::string name, folder;
    };
    // Slashes and colons become hyphens and leading dots are dropped. A name with nothing left
    // after that, such as dots between spaces, becomes Untitled Disc.
    const Case cases[] = {
        {"a/b:c", "a-b-c"},
        {" .. ", "Untitled Disc"},
        {"Holiday", "Holiday"},
        {"..hidden", "hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = create(c.name);
        EXPECT_EQ(file, dir / c.folder / (c.folder + ".tamber"));
        EXPECT_TRUE(fs::is_directory(dir / c.folder / "Assets"));
        // The project takes the cleaned name, not the typed one, so name, folder and file agree.
        EXPECT_EQ(model->openProject()->name, c.folder);
        EXPECT_EQ(model->openProject()->discLabel, Project::cleanLabel(c.folder));
        EXPECT_FALSE(model->hasUnsavedChanges());
        // The file must already hold the whole project when create returns, without a save by the
        // caller.
        EXPECT_EQ(Project::load(readFile(file)), *model->openProject());
        EXPECT_EQ(AppModel::recent().front(), file);
    }
}

TEST_F(EditorTest, CreateSettlesTheStandardAndSize) {
    struct Case {
        DiscFormat format;
        TVStandard standard;
        bool progressive;
        TVStandard wantStandard;
        DiscSize wantSize;
        bool wantProgressive;
    };
    // Film on a DVD turns into NTSC, while on a Blu-ray it stays. The progressive request survives
    // only for the PAL Blu-ray and is dropped for film and for the VCD. The disc size follows from
    // the format alone.
    const Case cases[] = {
        {DiscFormat::uhdBluray, TVStandard::pal, false, TVStandard::pal, DiscSize::bd50, false},
        {DiscFormat::dvd, TVStandard::film, false, TVStandard::ntsc, DiscSize::dvd5, false},
        {DiscFormat::bluray, TVStandard::pal, true, TVStandard::pal, DiscSize::bd25, true},
        {DiscFormat::bluray, TVStandard::film, true, TVStandard::film, DiscSize::bd25, false},
        {DiscFormat::vcd, TVStandard::pal, true, TVStandard::pal, DiscSize::cd74, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own folder, because a second project of the same name
        // would be refused.
        model->create("P" + std::to_string(n++), c.format, c.standard, c.progressive, dir.path());
        const Project& p = *model->openProject();
        EXPECT_EQ(p.standard, c.wantStandard);
        EXPECT_EQ(p.discSize, c.wantSize);
        EXPECT_EQ(p.hdProgressive, c.wantProgressive);
        EXPECT_FALSE(p.photoshop.has_value());
    }
}

TEST_F(EditorTest, CreateRefusesAnExistingProjectBeforeClosing) {
    const fs::path first = create("Holiday");
    // The open project now has unsaved changes, so create would have to ask about them. The empty
    // alert list below proves that the name is checked before that question.
    model->edit("Test Edit", [](Project& p) { p.name = "Changed"; });
    try {
        model->create("Holiday", DiscFormat::dvd, TVStandard::pal, false, dir.path());
        // Without this the test would pass even if create threw nothing.
        FAIL() << "no error";
    } catch (const AppModel::ProjectExists& error) {
        EXPECT_STREQ(error.what(),
                     "A Project called \"Holiday\" is already in this folder. Open it, or choose another name.");
    }
    EXPECT_TRUE(prompter.alerts.empty());
    EXPECT_EQ(model->projectFile(), first);
}

TEST_F(EditorTest, CancellingTheSaveQuestionMakesNothing) {
    create("Holiday");
    model->edit("Test Edit", [](Project& p) { p.twoPass = false; });
    // An answer is the index of a button in the order checked below, so 2 is Cancel.
    prompter.answers = {2};
    model->create("Other", DiscFormat::dvd, TVStandard::pal, false, dir.path());
    ASSERT_EQ(prompter.alerts.size(), 1u);
    EXPECT_EQ(prompter.alerts[0].message, "Do you want to save your project?");
    EXPECT_EQ(prompter.alerts[0].informative,
              "\"Holiday\" has changes that have not been saved. If you don't save, they will be lost.");
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
    // The question comes before anything is made on disk, so cancelling leaves no half-made folder
    // behind.
    EXPECT_FALSE(fs::exists(dir / "Other"));
    EXPECT_TRUE(model->hasUnsavedChanges());
    // With the change still unsettled, close must leave the project open too.
    EXPECT_FALSE(model->close());
}

TEST_F(EditorTest, DontSaveSettlesTheChanges) {
    const fs::path file = create("Holiday");
    const std::string saved = readFile(file);
    model->edit("Test Edit", [](Project& p) { p.twoPass = false; });
    model->writeRecovery();
    // The recovery file is written in the background, so its presence can only be checked after
    // the writes have finished.
    model->finishWrites();
    ASSERT_TRUE(fs::exists(model->recoveryFile(file)));
    // Index 1 is Don't Save.
    prompter.answers = {1};
    EXPECT_TRUE(model->confirmSave());
    // The changes count as settled although the file was not written. The recovery file goes too,
    // since it would otherwise keep the very changes the user chose to drop.
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(fs::exists(model->recoveryFile(file)));
    EXPECT_EQ(readFile(file), saved);
}

TEST_F(EditorTest, SaveWritesOnlyWhatChanged) {
    const fs::path file = create("Holiday");
    model->setStatus("before");
    // Nothing has changed since create, so the save does nothing and does not even report.
    model->saveProject();
    EXPECT_EQ(model->status(), "before");
    model->edit("Test Edit", [](Project& p) { p.autosave = true; });
    model->saveProject();
    EXPECT_EQ(model->status(), "Project saved.");
    EXPECT_TRUE(Project::load(readFile(file)).autosave);
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(EditorTest, FailedSaveIsReportedOnTheStatusLine) {
    const fs::path file = create("Holiday");
    model->edit("Test Edit", [](Project& p) { p.autosave = true; });
    fs::remove(file);
    fs::create_directory(file);  // a folder where the file was: the rename cannot replace it
    model->saveProject();
    EXPECT_TRUE(model->status().starts_with("Could not save the project: ")) << model->status();
    // The edit must still count as unsaved after the failure, or closing would lose it without a
    // question.
    EXPECT_TRUE(model->hasUnsavedChanges());
}

TEST_F(EditorTest, RecentListMovesToFrontAndKeepsTen) {
    std::vector<fs::path> files;
    // Eleven files go into a list that holds ten, so files[0] drops out and files[1] becomes the
    // oldest.
    for (int i = 0; i < 11; ++i) {
        files.push_back(dir / ("P" + std::to_string(i) + ".tamber"));
        // The files have to exist, because recent leaves out entries whose file is gone.
        writeFile(files.back(), "{}");
        AppModel::addRecent(files.back());
    }
    auto recent = AppModel::recent();
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), files[10]);
    EXPECT_EQ(recent.back(), files[1]);
    // Adding an entry that is already listed moves it to the front, so the length stays at ten and
    // nothing else is pushed out.
    AppModel::addRecent(files[5]);
    recent = AppModel::recent();
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), files[5]);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), files[5]), 1);
    // The missing file is skipped only when the list is read: nine entries come back while the
    // stored setting still has ten.
    fs::remove(files[9]);
    EXPECT_EQ(AppModel::recent().size(), 9u);
    EXPECT_EQ(QSettings("Tamber", "Tamber").value("recentProjects").toStringList().size(), 10);
}

TEST_F(EditorTest, OpenResetsTheDocumentAndSelectsFirstPlay) {
    const fs::path file = create("Holiday");
    DiscMenu first, second;
    model->edit("Test Edit", [&](Project& p) {
        p.menus = {first, second};
        // First play points at the second menu, so that a selection which simply took the first
        // one would fail.
        p.firstPlay = PlayTarget::menu(second.id);
    });
    // Saving here lets close go through without the save question.
    model->saveNow();
    model->setClipboard(ElementClip{});
    model->setPlayhead(12);
    ASSERT_TRUE(model->close());
    // Closing leaves the playhead at 12, which shows that the zero below is the work of open.
    EXPECT_EQ(model->playhead(), 12);
    // After a close the start window offers the project just closed, but does not count down to
    // opening it again.
    EXPECT_EQ(model->window().startupLast(), file);
    EXPECT_FALSE(model->window().launchCountdown());

    model->open(file);
    EXPECT_EQ(model->selection(), Selection::menu(second.id));
    EXPECT_EQ(model->playhead(), 0);
    EXPECT_FALSE(model->clipboard());
    // An undo step kept from before would apply to a project that has since been replaced.
    EXPECT_TRUE(AppModelDetail::history(*model).empty());
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(EditorTest, OpeningTheOpenProjectBringsItForward) {
    const fs::path file = create("Holiday");
    // The link gives the same file a second path, so comparing the path text would not recognise
    // the open project.
    fs::create_symlink(file, dir / "link.tamber");
    model->edit("Test Edit", [](Project& p) { p.twoPass = false; });
    model->setStatus("kept");
    model->open(dir / "link.tamber");
    // The window is brought forward and nothing is loaded, so the unsaved edit survives and no
    // question is needed.
    EXPECT_EQ(prompter.forward, 1);
    EXPECT_TRUE(prompter.alerts.empty());
    EXPECT_EQ(model->status(), "kept");
    EXPECT_TRUE(model->hasUnsavedChanges());
}

TEST_F(EditorTest, OpenFailsOnABrokenFileAndKeepsTheProject) {
    const fs::path file = create("Holiday");
    writeFile(dir / "Broken.tamber", "not json");
    // Both failures, unreadable text and a missing file, must happen before the open project is
    // given up.
    EXPECT_ANY_THROW(model->open(dir / "Broken.tamber"));
    EXPECT_ANY_THROW(model->open(dir / "Missing.tamber"));
    EXPECT_EQ(model->projectFile(), file);
}

// A pipe or a device in place of a project file is refused at once with a sentence: opening a
// pipe once waited for ever for a writer, and /dev/zero was read until memory ran out.
TEST_F(EditorTest, OpenRefusesWhatIsNoPlainFile) {
    const fs::path file = create("Holiday");
    ASSERT_EQ(::mkfifo((dir / "Pipe.tamber").c_str(), 0600), 0);
    for (const fs::path& path : {dir / "Pipe.tamber", fs::path("/dev/zero")}) {
        try {
            model->open(path);
            // This records the failure without leaving the test, so the second path is still
            // tried.
            ADD_FAILURE() << "opened " << path;
        } catch (const std::runtime_error& e) {
            // The sentence uses the last part of the path only: for /dev/zero it names the file
            // zero.
            EXPECT_EQ(e.what(), "The file " + path.filename().string() + " is not a file Tamber can read.");
        }
    }
    EXPECT_EQ(model->projectFile(), file);
}

// The status line after opening, by what is missing.
TEST_F(EditorTest, OpenStatusNamesWhatIsMissing) {
    auto video = [](const std::string& name, const std::string& path) {
        MediaItem item;
        item.name = name;
        item.path = path;
        item.info.duration = 10;
        return item;
    };
    struct Case {
        std::string title;
        std::function<void(Project&, const fs::path&)> fill;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"one item",
         [&](Project& p, const fs::path& d) { p.media = {video("Holiday", (d / "gone.mp4").string())}; },
         "1 file is missing: Holiday. Click Find… beside it in the Media list"},
        {"two items, three files",
         [&](Project& p, const fs::path& d) {
             // The count is of files and the names are of items: the video and its subtitles count
             // twice for Holiday, and Party adds one, giving three files but two names.
             MediaItem a = video("Holiday", (d / "a.mp4").string());
             a.subtitles.push_back(SubtitleTrack{});
             a.subtitles.back().path = (d / "a.srt").string();
             p.media = {a, video("Party", (d / "b.mp4").string())};
         },
         "3 files are missing: Holiday, Party. Click Find… beside it in the Media list"},
        {"seven items",
         [&](Project& p, const fs::path& d) {
             std::vector<MediaItem> items;
             // All seven share one path and are still counted seven times, so the count goes by
             // use and not by distinct path. Five names are listed and the other two become "and 2
             // more".
             for (int i = 1; i <= 7; ++i) items.push_back(video("T" + std::to_string(i), (d / "x.mp4").string()));
             p.media = items;
         },
         "7 files are missing: T1, T2, T3, T4, T5 and 2 more. Click Find… beside it in the Media list"},
        {"menu pictures",
         [&](Project& p, const fs::path& d) {
             DiscMenu menu;
             // Menu files have no entry in the Media list, so the status says what kind they are
             // and leaves out the advice to click there.
             menu.background = MenuBackground::image((d / "bg.png").string());
             menu.music = (d / "song.mp3").string();
             p.menus = {menu};
         },
         "2 files are missing (menu pictures or music)"},
        {"nothing missing", [](Project&, const fs::path&) {}, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Project p = Project::newProject(c.title, DiscFormat::dvd, TVStandard::pal, false);
        // The elsewhere folder is never made, so each path built from it is missing.
        c.fill(p, dir / "elsewhere");
        const fs::path file = dir / (c.title + ".tamber");
        ProjectFile::write(p, file);
        model->setStatus("unchanged");
        // Earlier cases ask about the same paths, and an answer remembered from them must not
        // decide this one.
        FileCheck::shared().forget();
        model->open(file);
        EXPECT_EQ(model->status(), c.status);
    }
}

TEST_F(EditorTest, OpenAfterAMoveReportsFilesFoundInTheNewPlace) {
    const fs::path file = create("Trip");
    const fs::path picture = dir / "Trip" / "Assets" / "bg.png";
    writeFile(picture, "png");
    model->edit("Test Edit", [&](Project& p) {
        DiscMenu menu;
        menu.background = MenuBackground::image(picture.string());
        p.menus = {menu};
    });
    // The project is saved with the picture's old absolute path and closed before the folder is
    // renamed, so open meets a path that no longer exists.
    model->saveNow();
    ASSERT_TRUE(model->close());
    fs::rename(dir / "Trip", dir / "Moved");
    FileCheck::shared().forget();
    model->open(dir / "Moved" / "Trip.tamber");
    EXPECT_EQ(model->status(), "The Project's folder has moved: 1 file was found in its new place.");
    // The path in the model itself is corrected to the new folder, not just counted in the status.
    EXPECT_EQ(*model->openProject()->menus[0].background.imagePath(), (dir / "Moved" / "Assets" / "bg.png").string());
}

TEST_F(EditorTest, EditedMarkFollowsTheProject) {
    create("Holiday");
    // The mark reaches the prompter through the event loop, so each check settles first. This one
    // also waits for a first entry, because back needs a list that is not empty.
    settle([&] { return !prompter.edited.empty(); });
    EXPECT_FALSE(prompter.edited.back());
    model->edit("Test Edit", [](Project& p) { p.twoPass = false; });
    settle([&] { return prompter.edited.back(); });
    EXPECT_TRUE(prompter.edited.back());
    // Undo returns to the saved state, and that alone clears the mark, without a save.
    model->undo();
    settle([&] { return !prompter.edited.back(); });
    EXPECT_FALSE(prompter.edited.back());
}

TEST_F(EditorTest, MissingFileQueries) {
    create("Holiday");
    MediaItem show;
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    Slide slide;
    slide.path = (dir / "present.png").string();
    writeFile(slide.path, "png");
    show.slideshow->slides = {slide};
    // The slide's picture exists and the music does not, so the show counts one missing file.
    show.slideshow->music = (dir / "gone.mp3").string();
    MediaItem empty;
    empty.kind = MediaKind::video;
    FileCheck::shared().forget();
    EXPECT_EQ(AppModel::missingFiles(show), 1);
    // A video with no path at all counts as missing one file, yet it has no path to name, so
    // missingPaths stays empty below.
    EXPECT_EQ(AppModel::missingFiles(empty), 1);
    model->edit("Test Edit", [&](Project& p) { p.media = {empty}; });
    EXPECT_TRUE(model->missingPaths().empty());
}

} // namespace
} // namespace tamber::test
