// What selecting an item costs the GUI thread in the whole editor window: every kind of item of
// the sample project (videos, a slideshow, a menu, a playlist), then the same with three hundred
// videos imported beside them. No turn of the event loop may run the GUI thread for 40 ms of its
// own CPU once the window has shown each item once, nor at the first video selected (what a
// session readies once, the viewer's player and the kept inspectors, is readied ahead on turns of
// their own); the first selection of the other kinds is printed as a figure, as are the blocked
// and wall-clock times, for bench/selection.sh.
//
// The windows aim at 30 ms, which bench/selection.sh reports against. The same selections cost
// 22-26 ms of own CPU beside eight busy loops and 25-34 ms with nothing else running (workers
// finish sooner and their results land in the selections' turns, and the cores they share run
// slower), so a limit at the aim would fail on idle machines; 40 ms still catches a selection
// that builds or decodes on the GUI thread.
#include "ui/main/MainView.h"

#include "editor/BuildController.h"
#include "editor/MediaCommands.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SelectionStall : public uitest::EditorTest {
protected:
    std::unique_ptr<ui::MainView> view() {
        auto made = std::make_unique<ui::MainView>(*model, builder, [] {});
        made->resize(1500, 940);
        uitest::showWindow(made.get());
        return made;
    }
    struct Item {
        std::string name;
        Selection selection;
    };
    // One of each kind: the first two videos, the first slideshow, the first menu, the first playlist.
    std::vector<Item> items() const {
        const Project& p = *model->openProject();
        std::vector<Item> out;
        int videos = 0;
        bool slideshow = false;
        for (const MediaItem& m : p.media) {
            if (m.slideshow && !slideshow) {
                slideshow = true;
                out.push_back({"slideshow " + m.name, Selection::media(m.id)});
            } else if (!m.slideshow && videos < 2) {
                ++videos;
                out.push_back({"video " + m.name, Selection::media(m.id)});
            }
        }
        if (!p.menus.empty()) out.push_back({"menu " + p.menus.front().name, Selection::menu(p.menus.front().id)});
        if (!p.playlists.empty())
            out.push_back({"playlist " + p.playlists.front().name, Selection::playlist(p.playlists.front().id)});
        return out;
    }
    // Selects each item in turn, lets the window follow, and prints the longest turns of each;
    // with `limit`, no turn may run the GUI thread that long. Returns each item's own CPU.
    std::vector<std::chrono::milliseconds> selectEach(const std::vector<Item>& list, const char* project,
                                                      std::optional<std::chrono::milliseconds> limit = std::nullopt) {
        std::vector<std::chrono::milliseconds> costs;
        for (const Item& item : list) {
            const uitest::Stall stall = uitest::longestStall([&] {
                model->setSelection(item.selection);
                uitest::waitUntil([] { return false; }, 700ms);
            });
            std::printf("selecting in %s: %-28s %4lld ms own CPU, %4lld ms blocked, %4lld ms wall-clock\n", project,
                        item.name.c_str(), static_cast<long long>(stall.cpu.count()),
                        static_cast<long long>(stall.blocked.count()), static_cast<long long>(stall.wall.count()));
            if (limit) EXPECT_LT(stall.cpu, *limit) << "selecting " << item.name << " in " << project;
            costs.push_back(stall.cpu);
        }
        return costs;
    }
    // Selects the items twice over: each item's cost is the better of its two, for on an idle
    // machine a worker's result (a thumbnail, a sound level, a player's event) can land in the
    // same turn as the selection by chance, which a second try does not repeat.
    void selectTwiceEach(const std::vector<Item>& list, const char* project, std::chrono::milliseconds limit) {
        const auto first = selectEach(list, project);
        const auto second = selectEach(list, project);
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_LT(std::min(first[i], second[i]), limit) << "selecting " << list[i].name << " in " << project;
    }
    BuildController builder;
};

constexpr auto selectionLimit = 40ms;

TEST_F(SelectionStall, EveryKindOfItemInTheSampleAndBesideThreeHundredVideos) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    model->open(uitest::sampleProject(dir.path()));
    ASSERT_TRUE(model->openProject());
    auto v = view();
    uitest::waitUntil([] { return false; }, 2s);  // the project's own lookups settle
    const std::vector<Item> sample = items();
    ASSERT_EQ(sample.size(), 5u);
    // Twice: the first selection of each shows what was made ahead, the second finds what was
    // looked up.
    ASSERT_EQ(sample.front().name.rfind("video ", 0), 0u);
    selectEach({sample.front()}, "the sample", selectionLimit);
    selectEach({sample.begin() + 1, sample.end()}, "the sample");
    selectTwiceEach(sample, "the sample", selectionLimit);

    const fs::path clip = uitest::lavfiClip(dir.path(), "clip.mp4", 0.5, "160x120");
    fs::create_directories(dir / "many");
    std::vector<fs::path> files;
    for (int i = 1; i <= 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Clip %03d.mp4", i);
        files.push_back(dir / "many" / name);
        fs::create_hard_link(clip, files.back());
    }
    model->media().importFiles(files);
    ASSERT_TRUE(uitest::waitUntil([&] { return model->window().importing() == 0; }, 180s));
    ASSERT_EQ(model->openProject()->media.size(), 303u);
    std::vector<Item> many = items();
    const MediaItem& last = model->openProject()->media.back();
    many.push_back({"video " + last.name, Selection::media(last.id)});
    selectTwiceEach(many, "303 items", selectionLimit);
}

} // namespace
} // namespace tamber
