/*
 * Checks in which order the quit guard asks its questions and acts on the answers. Each callback
 * handed to it writes its name into a list, so a case compares both the verdict and the exact
 * sequence of calls. The build question comes first, the save question next, and the build is
 * stopped only when both allow quitting; any refusal brings the main window back instead.
 */
#include "ui/shell/QuitGuardLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamber {
namespace {

// Every answer the guard can get, and what it did with them, in order.
struct Quitting {
    // Read through a callback when the guard asks, and not written to the list of calls.
    bool building;
    int buildAnswer;  // 0 Keep Building, 1 Stop and Quit, -1 dismissed
    bool saveAnswer;  // what the save question returns
    std::vector<std::string> calls;

    bool quit() {
        QuitGuard guard{
            .building = [&] { return building; },
            .askAboutBuild = [&] { calls.push_back("ask build"); return buildAnswer; },
            .confirmSave = [&] { calls.push_back("ask save"); return saveAnswer; },
            .stopBuild = [&] { calls.push_back("stop build"); },
            .bringBackMain = [&] { calls.push_back("bring back"); },
        };
        return guard.mayQuit();
    }
};

TEST(QuitGuard, TheBuildStopsOnlyOnceQuittingGoesAhead) {
    struct Case {
        const char* name;
        Quitting run;
        bool quits;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"keep building", {true, 0, true, {}}, false, {"ask build", "bring back"}},
        {"alert dismissed", {true, -1, true, {}}, false, {"ask build", "bring back"}},
        {"stop, then cancel the save question", {true, 1, false, {}}, false, {"ask build", "ask save", "bring back"}},
        {"stop and quit", {true, 1, true, {}}, true, {"ask build", "ask save", "stop build"}},
        {"no build, saved", {false, 0, true, {}}, true, {"ask save"}},
        {"no build, cancelled", {false, 0, false, {}}, false, {"ask save", "bring back"}},
    };
    // Taken by copy because quit() appends to the calls of its own run, while the table is const.
    for (Case c : cases) {
        EXPECT_EQ(c.run.quit(), c.quits) << c.name;
        EXPECT_EQ(c.run.calls, c.calls) << c.name;
    }
}

} // namespace
} // namespace tamber
