/*
 * Pins down how a list of arguments becomes a mode with its paths and options, by calling
 * Entry::choose directly without starting the program. Tables of argument lists cover precedence
 * between modes, repeated flags and flags short of their words. Fields that a row's mode gives no
 * meaning to are left uncompared. Relative paths are tested apart from the tables, since their
 * result depends on the working folder.
 */
#include "app/Entry.h"

#include <gtest/gtest.h>

using namespace tamber;
using Mode = Entry::Choice::Mode;

namespace {

// Puts the program name in front, where argv has it, so the cases list only what a user types
// after it.
Entry::Choice choose(std::vector<std::string> args) {
    args.insert(args.begin(), "tamber");
    return Entry::choose(args);
}

} // namespace

TEST(Entry, ModesInTheirOrder) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        std::string project;
        OutputChoice output;
    };
    // A complete check wins over a build wherever it stands, while a check without a path falls
    // through to the build. Of two checks the first counts. The word after the build flag is taken
    // as the project even when it is "--folder", and that same word still selects folder output.
    const std::vector<Case> cases{
        {{}, Mode::none, "", OutputChoice::image},
        {{"--check"}, Mode::none, "", OutputChoice::image},
        {{"--check", "/p/A.tamber"}, Mode::check, "/p/A.tamber", OutputChoice::image},
        {{"--build", "/p/A.tamber"}, Mode::build, "/p/A.tamber", OutputChoice::image},
        {{"--folder", "--build", "/p/A.tamber"}, Mode::build, "/p/A.tamber", OutputChoice::folder},
        {{"--build", "/p/A.tamber", "--folder"}, Mode::build, "/p/A.tamber", OutputChoice::folder},
        {{"--build", "--folder"}, Mode::build, "--folder", OutputChoice::folder},
        {{"--build", "/p/A.tamber", "--check", "/p/B.tamber"}, Mode::check, "/p/B.tamber", OutputChoice::image},
        {{"--check", "/p/B.tamber", "--check", "/p/C.tamber"}, Mode::check, "/p/B.tamber", OutputChoice::image},
        {{"--build", "/p/A.tamber", "--check"}, Mode::build, "/p/A.tamber", OutputChoice::image},
        {{"--Build", "/p/A.tamber"}, Mode::none, "", OutputChoice::image},
        {{"--build"}, Mode::none, "", OutputChoice::image},
    };
    for (const Case& c : cases) {
        const Entry::Choice choice = choose(c.args);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(choice.mode, c.mode) << line;
        if (c.mode == Mode::none) continue;
        EXPECT_EQ(choice.output, c.output) << line;
        // Skips the row whose project is "--folder": as a relative path it would be resolved
        // against the working folder and not equal the bare word.
        if (c.project.starts_with("/")) {
            EXPECT_EQ(choice.project, c.project) << line;
        }
    }
}

TEST(Entry, RelativePathsAreTakenFromTheWorkingFolder) {
    const Entry::Choice choice = choose({"--check", "Disc/A.tamber"});
    EXPECT_EQ(choice.project, std::filesystem::current_path() / "Disc/A.tamber");
}

TEST(Entry, SceneModeBetweenCheckAndBuild) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        std::string video;
        std::string minutes;
    };
    // Scenes needs two words after it and ranks below check but above build; short of a word, it
    // gives way to a build that is complete. The second word is taken unexamined, so "x" and even
    // "--build" come back as the minutes, and in the latter row no build is chosen.
    const std::vector<Case> cases{
        {{"--scenes", "/v/cut.mp4", "5"}, Mode::scenes, "/v/cut.mp4", "5"},
        {{"--scenes", "/v/cut.mp4", "x"}, Mode::scenes, "/v/cut.mp4", "x"},
        {{"--scenes", "/v/cut.mp4", "5", "--scenes", "/v/b.mp4", "7"}, Mode::scenes, "/v/cut.mp4", "5"},
        {{"--scenes", "/v/cut.mp4"}, Mode::none, "", ""},
        {{"--scenes"}, Mode::none, "", ""},
        {{"--scenes", "/v/cut.mp4", "--build", "/p/A.tamber"}, Mode::scenes, "/v/cut.mp4", "--build"},
        {{"--build", "/p/A.tamber", "--scenes", "/v/cut.mp4", "5"}, Mode::scenes, "/v/cut.mp4", "5"},
        {{"--scenes", "/v/cut.mp4", "5", "--check", "/p/A.tamber"}, Mode::check, "", ""},
        {{"--build", "/p/A.tamber", "--scenes", "/v/cut.mp4"}, Mode::build, "", ""},
    };
    for (const Case& c : cases) {
        const Entry::Choice choice = choose(c.args);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(choice.mode, c.mode) << line;
        if (c.mode != Mode::scenes) continue;
        EXPECT_EQ(choice.video, c.video) << line;
        EXPECT_EQ(choice.minutes, c.minutes) << line;
    }
    EXPECT_EQ(choose({"--scenes", "cut.mp4", "5"}).video, std::filesystem::current_path() / "cut.mp4");
}
