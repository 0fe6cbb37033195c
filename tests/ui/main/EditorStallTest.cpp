// Work a window would feel: importing hundreds of files, making menus from the built-in looks and
// a Save As that copies a large Assets folder all leave the GUI thread turning.
#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "layout/MenuTemplate.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using EditorStall = uitest::EditorTest;

TEST_F(EditorStall, ImportingThreeHundredVideos) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    create("Many");
    const fs::path clip = uitest::lavfiClip(dir.path(), "clip.mp4", 0.5, "160x120");
    fs::create_directories(dir / "many");
    std::vector<fs::path> files;
    for (int i = 1; i <= 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Clip %03d.mp4", i);
        files.push_back(dir / "many" / name);
        // Three hundred names for one clip: hard links spare 300 encodes or copies, and they need
        // source and target on one filesystem, which holds because both lie under dir.
        fs::create_hard_link(clip, files.back());
    }
    bool settled = false;
    // The wait sits inside the measured block, so turns taken after importFiles returns count
    // towards the stall too. The outcome is kept in settled and asserted outside, since a fatal
    // assertion in here would only leave the lambda.
    const auto stall = uitest::longestStall([&] {
        model->media().importFiles(files);
        settled = uitest::waitUntil([&] { return model->window().importing() == 0; }, 180s);
    });
    ASSERT_TRUE(settled);
    EXPECT_EQ(model->openProject()->media.size(), 300u);
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(100)));
}

TEST_F(EditorStall, MenusFromEveryBuiltInLook) {
    create("Looks");
    // The New Menu sheet opening has the looks painted while the user chooses one.
    model->window().setShowNewMenu(true);
    // Painting the looks has to end before the measuring starts, so that the turns measured are
    // those of newMenu with its looks ready.
    model->menus().waitForLooks();
    for (const MenuTemplate& look : MenuTemplates::all()) {
        SCOPED_TRACE(look.name);
        // Measured for each look by itself, so the trace names the slow one.
        const auto stall = uitest::longestStall([&] {
            EXPECT_TRUE(model->menus().newMenu(look.name, MenuBackground{}, ButtonStyleChoice::text, &look,
                                               MenuCommands::Extras::added));
        });
        EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(100)));
    }
}

TEST_F(EditorStall, SaveAsOfAFourHundredMegabyteProject) {
    const fs::path file = create("Large");
    const fs::path media = file.parent_path() / "Assets" / "Media";
    fs::create_directories(media);
    test::writeFile(media / "Film.mpg", std::string(400'000'000, '\x5a'));
    bool done = false;
    const auto stall = uitest::longestStall([&] {
        // done is set on failure too, so an error is reported at once and not after the whole 120
        // s wait.
        model->saveAs(dir / "Copy", [&](const std::optional<std::string>& error) {
            EXPECT_EQ(error, std::nullopt);
            done = true;
        });
        EXPECT_TRUE(uitest::waitUntil([&] { return done; }, 120s));
    });
    // file_size throws when the copy is missing, which also fails the test; a copy cut short shows
    // as a smaller size.
    EXPECT_EQ(fs::file_size(dir / "Copy" / "Assets" / "Media" / "Film.mpg"), 400'000'000u);
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(100)));
}

} // namespace
} // namespace tamber
