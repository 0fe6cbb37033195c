// Relinking missing files, collecting outside files into the project, and Save As.
#include "editor/AppModelTestSupport.h"
#include "editor/AppModelDetail.h"

#include "model/FileCheck.h"

#include <cctype>
#include <cerrno>
#include <system_error>

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

// Makes an item that only names a file: the path need not exist and the duration is a fixed 10 s,
// so a few bytes of text can stand for a video and a missing file can be described. The tests put
// such items in the project, call the model, wait with settle() where it works in the background,
// and then compare paths, disk contents, status and the length of the undo history.
MediaItem video(const std::string& name, const fs::path& path) {
    MediaItem item;
    item.name = name;
    item.path = path.string();
    item.info.duration = 10;
    return item;
}

class CollectTest : public EditorTest {
protected:
    // Starts a run and waits until it has ended. ASSERT_TRUE returns from this helper alone, so
    // after a time-out the calling test still goes on to its own checks.
    void collect() {
        model->collectFiles();
        ASSERT_TRUE(settle([&] { return !model->collecting(); }));
    }
};

TEST_F(CollectTest, ThreeFilesOfOneNameGetNumberedInOneStep) {
    create("Trip");
    std::vector<MediaItem> items;
    for (const std::string folder : {"a", "b", "c"}) {
        put(dir / folder / "clip.mp4", "video from " + folder);
        items.push_back(video(folder, dir / folder / "clip.mp4"));
    }
    model->edit("Test Edit", [&](Project& p) { p.media = items; });
    const size_t steps = AppModelDetail::history(*model).size();
    collect();

    const fs::path media = dir / "Trip" / "Assets" / "Media";
    const std::string names[] = {"clip.mp4", "clip 2.mp4", "clip 3.mp4"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(model->openProject()->media[size_t(i)].path, (media / names[i]).string());
        // items still holds the outside paths, as the project got a copy of it, so each collected
        // file can be compared with its source.
        EXPECT_EQ(run({"cmp", (media / names[i]).string(), items[size_t(i)].path}).status, 0) << names[i];
        EXPECT_EQ(fs::last_write_time(media / names[i]), fs::last_write_time(items[size_t(i)].path));
    }
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
    EXPECT_EQ(model->status(), "Copied 3 files into the Project folder");
    model->undo();
    EXPECT_EQ(model->openProject()->media[0].path, items[0].path);
}

// Each copy is written under a hidden part name and renamed when whole: a copy that fails leaves
// nothing under the name the project would use, and a finished run leaves no part file.
TEST_F(CollectTest, CopiesGoThroughAPartFile) {
    create("Trip");
    put(dir / "a" / "clip.mp4", "video a");
    put(dir / "b" / "film.mp4", "video b");
    const fs::path media = dir / "Trip" / "Assets" / "Media";
    // Something standing where the part file of film.mp4 goes makes that one copy fail.
    fs::create_directories(media / ".film.mp4.part" / "in the way");
    model->edit("Test Edit", [&](Project& p) {
        p.media = {video("a", dir / "a" / "clip.mp4"), video("b", dir / "b" / "film.mp4")};
    });
    collect();
    EXPECT_EQ(model->openProject()->media[0].path, (media / "clip.mp4").string());
    // The item whose copy failed keeps its outside path, while the success of the other one
    // stands.
    EXPECT_EQ(model->openProject()->media[1].path, (dir / "b" / "film.mp4").string());
    EXPECT_FALSE(fs::exists(media / "film.mp4"));
    EXPECT_FALSE(fs::exists(media / ".clip.mp4.part"));
    EXPECT_EQ(model->status(), "Copied 1 file into the Project folder; could not copy film.mp4");
}

// Two menu backgrounds and a slide name the same path. The copy is made per file and not per use:
// the three uses end on one new path and the status counts 1.
TEST_F(CollectTest, OnePictureUsedThriceIsCopiedOnce) {
    create("Trip");
    const fs::path picture = dir / "out" / "bg.png";
    put(picture, "png");
    model->edit("Test Edit", [&](Project& p) {
        DiscMenu one, two;
        one.background = MenuBackground::image(picture.string());
        two.background = MenuBackground::image(picture.string());
        MediaItem show;
        show.kind = MediaKind::slideshow;
        show.slideshow = Slideshow{};
        Slide slide;
        slide.path = picture.string();
        show.slideshow->slides = {slide};
        p.menus = {one, two};
        p.media = {show};
    });
    collect();
    const std::string copy = (dir / "Trip" / "Assets" / "Media" / "bg.png").string();
    const Project& p = *model->openProject();
    EXPECT_EQ(*p.menus[0].background.imagePath(), copy);
    EXPECT_EQ(*p.menus[1].background.imagePath(), copy);
    EXPECT_EQ(p.media[0].slideshow->slides[0].path, copy);
    EXPECT_EQ(model->status(), "Copied 1 file into the Project folder");
}

TEST_F(CollectTest, NothingOutsideSaysSo) {
    create("Trip");
    const fs::path inside = dir / "Trip" / "Assets" / "clip.mp4";
    put(inside, "v");
    // One item lies inside the folder already and the other names a file that does not exist.
    // Neither gives the run anything to copy, so nothing is left going when collectFiles() returns
    // and the waiting helper is not needed.
    model->edit("Test Edit", [&](Project& p) { p.media = {video("in", inside), video("gone", dir / "gone.mp4")}; });
    const size_t steps = AppModelDetail::history(*model).size();
    model->collectFiles();
    EXPECT_FALSE(model->collecting());
    EXPECT_EQ(model->status(), "Every file the Project uses is already in its folder");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
}

// Three outside files meet a file of their own name in the media folder. Equal bytes and time let
// the present file be used; otherwise a numbered name is taken and the present file is left alone.
TEST_F(CollectTest, SameCopyIsReusedButALookAlikeIsNot) {
    create("Trip");
    const fs::path media = dir / "Trip" / "Assets" / "Media";
    fs::create_directories(media);
    put(dir / "x" / "same.mp4", "same bytes");
    put(media / "same.mp4", "same bytes");
    put(dir / "x" / "alike.mp4", "bytes one");
    put(media / "alike.mp4", "bytes two");  // equal size, nearly equal times, other contents
    put(dir / "x" / "noext", "a");
    put(media / "noext", "b");
    // The times are set after the files are written, since writing would change them again. With
    // size and time equal, only the contents can tell "bytes one" from "bytes two".
    fs::last_write_time(media / "same.mp4", fs::last_write_time(dir / "x" / "same.mp4"));
    fs::last_write_time(media / "alike.mp4", fs::last_write_time(dir / "x" / "alike.mp4"));
    model->edit("Test Edit", [&](Project& p) {
        p.media = {video("s", dir / "x" / "same.mp4"), video("a", dir / "x" / "alike.mp4"), video("n", dir / "x" / "noext")};
    });
    collect();
    const Project& p = *model->openProject();
    EXPECT_EQ(p.media[0].path, (media / "same.mp4").string());
    EXPECT_EQ(p.media[1].path, (media / "alike 2.mp4").string());
    // A name without an extension still gets the dot after its number.
    EXPECT_EQ(p.media[2].path, (media / "noext 2.").string());
    EXPECT_EQ(readFile(media / "alike 2.mp4"), "bytes one");
    EXPECT_EQ(readFile(media / "alike.mp4"), "bytes two");
    EXPECT_EQ(model->status(), "Copied 3 files into the Project folder");
}

// Two files are the same when size, time and contents agree. The four get one time first, so c
// fails on contents alone and d on its 5 bytes against 10; a missing file gives false and does not
// throw.
TEST_F(CollectTest, SameFileNeedsEqualContents) {
    put(dir / "a", "0123456789");
    put(dir / "b", "0123456789");
    put(dir / "c", "9876543210");
    put(dir / "d", "01234");
    const auto t = fs::last_write_time(dir / "a");
    for (const char* f : {"b", "c", "d"}) fs::last_write_time(dir / f, t);
    EXPECT_TRUE(AppModel::sameFile(dir / "a", dir / "b"));
    EXPECT_FALSE(AppModel::sameFile(dir / "a", dir / "c"));
    EXPECT_FALSE(AppModel::sameFile(dir / "a", dir / "d"));
    EXPECT_FALSE(AppModel::sameFile(dir / "a", dir / "missing"));
    // The bytes are still equal here; one second of difference in time is enough for false.
    fs::last_write_time(dir / "b", t + std::chrono::seconds(1));
    EXPECT_FALSE(AppModel::sameFile(dir / "a", dir / "b"));
}

TEST_F(CollectTest, RequestsDuringARunGiveOneMoreRun) {
    create("Trip");
    put(dir / "x" / "clip.mp4", "v");
    model->edit("Test Edit", [&](Project& p) { p.media = {video("c", dir / "x" / "clip.mp4")}; });
    model->collectFiles();
    ASSERT_TRUE(model->collecting());
    // Had these calls been dropped, the last status would be that of the first run, which copied
    // one file.
    model->collectFiles();
    model->collectFiles();
    model->collectFiles();
    ASSERT_TRUE(settle([&] { return !model->collecting(); }));
    // The second run finds nothing outside any more.
    EXPECT_EQ(model->status(), "Every file the Project uses is already in its folder");
}

TEST_F(CollectTest, AnotherProjectOpenedMeanwhileKeepsItsPaths) {
    create("Trip");
    put(dir / "x" / "clip.mp4", "v");
    model->edit("Test Edit", [&](Project& p) { p.media = {video("c", dir / "x" / "clip.mp4")}; });
    model->saveNow();
    model->collectFiles();
    create("Other");
    // Set after Other is open: when Trip's run ends it must not write its result over this text,
    // yet its copy is still completed in Trip's folder.
    model->setStatus("mine");
    ASSERT_TRUE(settle([&] { return !model->collecting(); }));
    EXPECT_EQ(model->status(), "mine");
    EXPECT_TRUE(fs::exists(dir / "Trip" / "Assets" / "Media" / "clip.mp4"));
}

TEST_F(EditorTest, FindMissingRelinksNeighboursByName) {
    create("Trip");
    const fs::path old = dir / "old", now = dir / "new";
    MediaItem item = video("Holiday", old / "holiday.mp4");
    SoundTrack sound;
    sound.path = (old / "holiday.wav").string();
    item.soundTracks = {sound};
    SubtitleTrack words;
    words.path = (old / "holiday.srt").string();
    item.subtitles = {words};
    DiscMenu menu;
    menu.background = MenuBackground::image((old / "bg.png").string());
    MenuElement a;
    a.kind = ElementKind::image((old / "bg.png").string());
    menu.elements = {a};
    model->edit("Test Edit", [&](Project& p) {
        p.media = {item};
        p.menus = {menu};
    });
    for (const char* name : {"holiday.mp4", "holiday.wav", "holiday.srt", "bg.png"}) put(now / name, "x");
    const size_t steps = AppModelDetail::history(*model).size();

    prompter.files = {now / "holiday.mp4"};
    model->findMissing(item);
    ASSERT_EQ(prompter.panels.size(), 1u);
    EXPECT_EQ(prompter.panels[0], "Find \"holiday.mp4\" (it was moved or renamed)");
    EXPECT_EQ(model->status(), "Found 5 files; nothing is missing now");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps + 1);
    EXPECT_EQ(model->openProject()->media[0].path, (now / "holiday.mp4").string());

    // A cancelled panel changes nothing.
    model->setStatus("kept");
    model->findMissing(item);
    EXPECT_EQ(model->status(), "kept");
}

// The chosen file may have another name than the missing one. No other.mp4 lies beside it, so that
// item stays missing and is counted.
TEST_F(EditorTest, FindMissingCountsWhatIsStillMissing) {
    create("Trip");
    MediaItem item = video("Holiday", dir / "old" / "holiday.mp4");
    model->edit("Test Edit", [&](Project& p) { p.media = {item, video("Other", dir / "else" / "other.mp4")}; });
    put(dir / "new" / "renamed.mp4", "x");
    prompter.files = {dir / "new" / "renamed.mp4"};
    model->findMissing(item);
    EXPECT_EQ(model->status(), "Found 1 file; 1 still missing");
}

// Builds a project with a picture and a video in Assets and a video outside it, saves it, and
// keeps the bytes of its file in saved. Save As reports in two ways: a refusal known at once is
// thrown by the call itself, and the callback gets the outcome of the copying, with an empty value
// for no error.
class SaveAsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        file = create("Trip");
        assets = dir / "Trip" / "Assets";
        put(assets / "bg.png", "picture");
        put(assets / "Media" / "clip.mp4", "video");
        // Set back 30 hours so that a copy which took the present time instead of the original's
        // would be told apart.
        fs::last_write_time(assets / "bg.png", fs::last_write_time(assets / "bg.png") - std::chrono::hours(30));
        put(dir / "outside.mp4", "outside");
        model->edit("Test Edit", [&](Project& p) {
            DiscMenu m;
            m.background = MenuBackground::image((assets / "bg.png").string());
            menu = m.id;
            p.menus = {m};
            p.media = {video("in", assets / "Media" / "clip.mp4"), video("out", dir / "outside.mp4")};
        });
        model->saveNow();
        saved = readFile(file);
    }
    // Save As and waits for its copy to be written and opened; the error it reports, if any.
    std::optional<std::string> saveAs(const fs::path& folder) {
        // The callback writes to this local, so the function has to wait for the end before it
        // returns. An empty result means that no error was reported; it does not show that the
        // callback was called.
        std::optional<std::string> reported;
        model->saveAs(folder, [&](const std::optional<std::string>& error) { reported = error; });
        EXPECT_TRUE(settle([&] { return !model->savingAs(); }));
        return reported;
    }
    fs::path file, assets;
    UUID menu;
    std::string saved;
};

TEST_F(SaveAsTest, CopiesAssetsRewritesPathsAndOpensTheCopy) {
    model->edit("Test Edit", [](Project& p) { p.twoPass = false; });  // unsaved: goes into the copy only
    model->setSelection(Selection::menu(menu));
    const fs::path copy = dir / "Trip copy";
    EXPECT_EQ(saveAs(copy), std::nullopt);

    if (haveTool("diff")) {
        const auto diff = run({"diff", "-r", assets.string(), (copy / "Assets").string()});
        EXPECT_EQ(diff.status, 0);
        EXPECT_EQ(diff.out, "");
    }
    EXPECT_EQ(fs::last_write_time(copy / "Assets" / "bg.png"), fs::last_write_time(assets / "bg.png"));
    EXPECT_EQ(model->projectFile(), copy / "Trip copy.tamber");
    const Project& p = *model->openProject();
    EXPECT_EQ(p.name, "Trip copy");
    // The label follows the new name, in capitals with an underscore for the space, as it had not
    // been set by hand.
    EXPECT_EQ(p.discLabel, "TRIP_COPY");
    EXPECT_FALSE(p.twoPass);
    EXPECT_EQ(*p.menus[0].background.imagePath(), (copy / "Assets" / "bg.png").string());
    EXPECT_EQ(p.media[0].path, (copy / "Assets" / "Media" / "clip.mp4").string());
    EXPECT_EQ(p.media[1].path, (dir / "outside.mp4").string());
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(prompter.alerts.empty());
    EXPECT_EQ(model->selection(), Selection::menu(menu));
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(model->status(), "Saved as \"Trip copy\": \"Trip\" is as it was last saved.");
    // The first project is free again; the copy is locked.
    EXPECT_NO_THROW(ProjectLock::check(file));
    EXPECT_THROW(ProjectLock::check(copy / "Trip copy.tamber"), ProjectLock::InUse);
}

// MY_DISC is not the label made from the name "Trip", so the new name does not replace it.
TEST_F(SaveAsTest, AnOwnLabelStays) {
    model->edit("Test Edit", [](Project& p) { p.discLabel = "MY_DISC"; });
    saveAs(dir / "Second");
    EXPECT_EQ(model->openProject()->discLabel, "MY_DISC");
}

// These places are refused by an exception from the call itself, so nothing has to be waited for.
// The last one has a parent that does not exist yet, and that parent must not be made on the way
// to the refusal.
TEST_F(SaveAsTest, RefusesTakenNamesAndPlacesInsideAssets) {
    struct Case {
        fs::path folder;
        std::string error;
    };
    fs::create_directories(dir / "Taken");
    const Case cases[] = {
        {dir / "Taken", "There is already a \"Taken\" there. Choose another name."},
        {assets / "Copy", "A copy cannot go inside the Project's Assets folder. Choose another place."},
        {assets / "Media" / "deeper" / "Copy",
         "A copy cannot go inside the Project's Assets folder. Choose another place."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        try {
            model->saveAs(c.folder);
            ADD_FAILURE() << "no error";
        } catch (const AppModel::SaveAsError& error) {
            EXPECT_EQ(error.what(), c.error);
        }
        EXPECT_EQ(model->projectFile(), file);
    }
    EXPECT_FALSE(fs::exists(assets / "Copy"));
    EXPECT_FALSE(fs::exists(assets / "Media" / "deeper"));
}

// A folder chosen with a closing "/" names the copy after the folder; links inside Assets stay
// links (one to a folder is not copied as an empty folder) and folders keep their times.
TEST_F(SaveAsTest, TrailingSlashLinksAndFolderTimes) {
    fs::create_directories(assets / "Shots" / "raw");
    put(assets / "Shots" / "raw" / "a.png", "a");
    // The target is relative to the link's own folder, so the same text in the copy leads to the
    // copy's Shots/raw.
    fs::create_directory_symlink("Shots/raw", assets / "Raw link");
    fs::create_symlink("bg.png", assets / "bg link.png");
    // Taken and set after the folder is filled, since adding an entry changes a folder's time.
    const auto old = fs::last_write_time(assets / "Shots") - std::chrono::hours(48);
    fs::last_write_time(assets / "Shots", old);

    // A path that ends in "/" has an empty filename(), so the name must come from the part before
    // it.
    EXPECT_EQ(saveAs(fs::path((dir / "Trip two").string() + "/")), std::nullopt);
    const fs::path copy = dir / "Trip two" / "Assets";
    EXPECT_EQ(model->projectFile(), dir / "Trip two" / "Trip two.tamber");
    EXPECT_EQ(model->openProject()->name, "Trip two");
    ASSERT_TRUE(fs::is_symlink(copy / "Raw link"));
    EXPECT_EQ(fs::read_symlink(copy / "Raw link"), "Shots/raw");
    ASSERT_TRUE(fs::is_symlink(copy / "bg link.png"));
    EXPECT_EQ(fs::last_write_time(copy / "Shots"), old);
}

// What the file system refuses reaches the user as one sentence naming the folder, never as
// the library's "filesystem error: …" text; nothing is left behind.
TEST_F(SaveAsTest, FileSystemErrorsAreSentences) {
    // The reason is the system's own, in the user's language ("Ist kein Verzeichnis").
    std::string reason = std::generic_category().message(ENOTDIR);
    // The cast matters for a message that starts with a non-ASCII byte: toupper() is undefined for
    // negative values other than EOF.
    reason[0] = char(std::toupper(static_cast<unsigned char>(reason[0])));
    put(dir / "plain file", "not a folder");
    try {
        model->saveAs(dir / "plain file" / "Copy");
        ADD_FAILURE() << "no error";
    } catch (const AppModel::SaveAsError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not make the folder \"Copy\": " + reason + ".");
    }
    EXPECT_EQ(model->projectFile(), file);
    try {
        // The sentence names the innermost folder, "Assets", and the project that was open stays
        // open when create() fails.
        model->create("New", DiscFormat::dvd, TVStandard::pal, false, dir / "plain file");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "Could not make the folder \"Assets\": " + reason + ".");
    }
    EXPECT_EQ(model->projectFile(), file);
}

// The Assets copy runs off the main thread: Save As returns before it is made, and an edit made
// meanwhile goes into the copy.
TEST_F(SaveAsTest, TheCopyIsMadeOnAWorker) {
    // Starts with a text so that the empty value at the end proves the callback ran without an
    // error; an empty start would look the same if it had not run.
    std::optional<std::string> reported = "not yet";
    model->saveAs(dir / "Later", [&](const std::optional<std::string>& error) { reported = error; });
    EXPECT_TRUE(model->savingAs());
    // Until the copy is complete the first project remains the open one, so the edit below is made
    // to it and is carried over.
    EXPECT_EQ(model->projectFile(), file);
    model->edit("Test Edit", [](Project& p) { p.twoPass = false; });
    ASSERT_TRUE(settle([&] { return !model->savingAs(); }));
    EXPECT_EQ(reported, std::nullopt);
    EXPECT_EQ(model->projectFile(), dir / "Later" / "Later.tamber");
    EXPECT_FALSE(model->openProject()->twoPass);
}

} // namespace
} // namespace tamber::test
