#include "app/Entry.h"

#include <gtest/gtest.h>

using namespace tamber;
using Mode = Entry::Choice::Mode;

namespace {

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
        bool image;
    };
    const std::vector<Case> cases{
        {{}, Mode::none, "", true},
        {{"--check"}, Mode::none, "", true},
        {{"--check", "/p/A.tamber"}, Mode::check, "/p/A.tamber", true},
        {{"--build", "/p/A.tamber"}, Mode::build, "/p/A.tamber", true},
        {{"--folder", "--build", "/p/A.tamber"}, Mode::build, "/p/A.tamber", false},
        {{"--build", "/p/A.tamber", "--folder"}, Mode::build, "/p/A.tamber", false},
        {{"--build", "--folder"}, Mode::build, "--folder", false},
        {{"--build", "/p/A.tamber", "--check", "/p/B.tamber"}, Mode::check, "/p/B.tamber", true},
        {{"--check", "/p/B.tamber", "--check", "/p/C.tamber"}, Mode::check, "/p/B.tamber", true},
        {{"--build", "/p/A.tamber", "--check"}, Mode::build, "/p/A.tamber", true},
        {{"--Build", "/p/A.tamber"}, Mode::none, "", true},
        {{"--build"}, Mode::none, "", true},
    };
    for (const Case& c : cases) {
        const Entry::Choice choice = choose(c.args);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(choice.mode, c.mode) << line;
        if (c.mode == Mode::none) continue;
        EXPECT_EQ(choice.image, c.image) << line;
        if (c.project.starts_with("/")) {
            EXPECT_EQ(choice.project, c.project) << line;
        }
    }
}

TEST(Entry, RelativePathsAreTakenFromTheWorkingFolder) {
    const Entry::Choice choice = choose({"--check", "Disc/A.tamber"});
    EXPECT_EQ(choice.project, std::filesystem::current_path() / "Disc/A.tamber");
}
