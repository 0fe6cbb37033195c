// The DVD check on discs that `tamber --build` made, damaged the way copies go wrong: a video
// manager copied from another of our discs, and a title set's menu VOB gone. Each fails the
// check with its one sentence.
#include "app/CommandLineSupport.h"
#include "app/DiscMediaSupport.h"
#include "model/ProjectFile.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tamber;
using namespace tamber::test::cli;
namespace fs = std::filesystem;

namespace {

// A project of `titles` one-second titles from one clip and a menu with a button for each.
fs::path dvdProject(const fs::path& folder, const fs::path& clip, int titles) {
    fs::create_directories(folder);
    Project p = Project::newProject("Disc", DiscFormat::dvd, TVStandard::pal, true);
    DiscMenu menu;
    menu.name = "Main";
    // Every title is its own media item over the same clip, so the disc gets as many titles as
    // asked without encoding different sources. The buttons stack downwards: for three titles the
    // tops are at 100, 200 and 300, and with a height of 60 each leaves a gap of 40 before the
    // next.
    for (int i = 0; i < titles; ++i) {
        const MediaItem item = video("Title " + std::to_string(i + 1), clip);
        p.media.push_back(item);
        MenuElement element;
        element.kind = ElementKind::shape({0.2, 0.3, 0.6, 1}, 0);
        element.frame = {100, 100.0 + 100 * i, 300, 60};
        menu.elements.push_back(element);
        MenuButton button;
        button.name = item.name;
        // The button refers to its shape by id, so it must take the id of the element just added
        // to this menu.
        button.elementIDs = {element.id};
        button.target = PlayTarget::media(item.id);
        menu.buttons.push_back(button);
    }
    p.menus.push_back(menu);
    p.firstPlay = PlayTarget::firstMenu();
    ProjectFile::write(p, folder / "Disc.tamber");
    return folder / "Disc.tamber";
}

// Keeps the order in which the check printed the problems. The 20 cut off is the length of the
// prefix "Disc check problem: " with its closing space, so the two must change together.
std::vector<std::string> problems(const std::string& out) {
    std::vector<std::string> found;
    for (const std::string& line : lines(out))
        if (line.starts_with("Disc check problem: ")) found.push_back(line.substr(20));
    return found;
}

} // namespace

TEST(DVDCheckOnBuiltDiscs, ForeignManagerAndMissingMenuVOB) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    const fs::path clip = dir / "clip.mp4";
    std::string why;
    ASSERT_TRUE(makeClip(clip, 1, &why, "720x576")) << why;
    // Both projects are named "Disc" and so build to the same relative path; the separate parent
    // folders keep their outputs apart.
    const fs::path three = dvdProject(dir / "Three", clip, 3), one = dvdProject(dir / "One", clip, 1);
    for (const fs::path& project : {three, one}) {
        const auto built = runTamber({"--build", project.string()});
        ASSERT_EQ(built.status, 0) << built.out << built.err;
    }
    // The undamaged disc has to pass first, or a failure below could not be put down to the
    // damage.
    ASSERT_EQ(runTamber({"--check", three.string()}).status, 0);
    const fs::path videoTS = dir / "Three" / "Build" / "Disc" / "VIDEO_TS";
    const fs::path otherTS = dir / "One" / "Build" / "Disc" / "VIDEO_TS";
    const fs::path kept = dir / "kept";
    // Taken before any damage, as each case is undone from this copy.
    fs::copy(videoTS, kept, fs::copy_options::recursive);

    const struct {
        const char* what;
        std::function<void()> damage;
        std::string sentence;
    } cases[] = {
        {"the video manager of a one-title disc",
         [&] {
             // The manager and its backup are replaced together, so the pair still comes from one
             // disc and only its disagreement with the title set is left to report.
             for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"})
                 fs::copy_file(otherTS / name, videoTS / name, fs::copy_options::overwrite_existing);
         },
         "VIDEO_TS.IFO lists 1 of the 3 titles of title set 1, so players never reach the others."},
        {"the menu VOB deleted", [&] { fs::remove(videoTS / "VTS_01_0.VOB"); },
         "VTS_01_0.VOB is missing, but VTS_01_0.IFO names it for its menus."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const auto checked = runTamber({"--check", three.string()});
        EXPECT_EQ(checked.status, 1) << checked.out;
        // Comparing the whole list makes an additional problem fail the test as surely as a
        // missing one. It is an EXPECT so that the restore below still runs after a mismatch.
        EXPECT_EQ(problems(checked.out), std::vector<std::string>{c.sentence}) << checked.out;
        // The folder is emptied first because a plain recursive copy reports an error on files
        // that already exist.
        fs::remove_all(videoTS);
        fs::copy(kept, videoTS, fs::copy_options::recursive);
    }
}
