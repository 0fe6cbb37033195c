// The program's build controller measures the disc's sounds without being told to.
#include "editor/BuildController.h"
#include "editor/SoundLevelChecks.h"

#include "ControllerTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// Makes one sound that is far too loud and one far too quiet, gives them to a film and a menu, and
// lets a BuildController with no special set-up check the project. check returns while the sounds
// are still being measured, so the test settles until checkingSound is false before it reads the
// list. Each warning is looked up by its whole text and must lead to the item it is about.
fs::path tone(const fs::path& folder, const std::string& name, const std::string& volume) {
    const fs::path file = folder / name;
    const auto made = test::run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                 "sine=d=3,pan=stereo|c0=c0|c1=c0,volume=" + volume, "-c:a", "pcm_s16le", file.string()});
    EXPECT_EQ(made.status, 0) << made.err;
    return file;
}

TEST(SoundLevelChecks, TheDefaultControllerWarnsOfEachSound) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    Project p;
    p.name = "Loudness";
    MediaItem film;
    film.name = "Film";
    film.path = tone(dir.path(), "film.wav", "15dB").string();
    // Filled in by hand because nothing probes the file in this test.
    film.info.audio = "PCM stereo";
    film.info.duration = 3;
    DiscMenu menu;
    menu.name = "Main";
    menu.music = tone(dir.path(), "music.wav", "-20dB").string();
    p.media = {film};
    p.menus = {menu};
    test::Model model;
    model.open = p;

    EXPECT_EQ(soundLevelChecks(p).size(), 2u);
    BuildController c;
    c.check(model);
    EXPECT_TRUE(c.checkingSound());
    ASSERT_TRUE(test::settle([&] { return !c.checkingSound(); }));

    auto find = [&](const std::string& text) {
        return std::find_if(c.checks().begin(), c.checks().end(), [&](const CheckItem& i) { return i.text == text; });
    };
    // Both averages fit a tone of -21 dB before ffmpeg's volume filter: -21 + 15 = -6 here, and
    // -21 - 20 = -41 for the music.
    const auto loud = find("\"Film\" is much too loud (average -6 dB). Lower its volume.");
    ASSERT_NE(loud, c.checks().end());
    EXPECT_FALSE(loud->error);
    EXPECT_EQ(loud->fix, CheckItem::Fix::media(film.id));
    const auto quiet = find("\"Main (music)\" is much too quiet (average -41 dB). Raise its volume.");
    ASSERT_NE(quiet, c.checks().end());
    EXPECT_EQ(quiet->fix, CheckItem::Fix::menu(menu.id));
}

} // namespace
