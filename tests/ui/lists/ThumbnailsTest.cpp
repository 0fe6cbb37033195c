// The pictures of the media rows under load: never more ffmpeg children than the grab pool's
// width, the GUI thread never held while slow grabs run, and a row never shows another item's
// picture; and the disc-share line drawn from the plan.
#include "ui/lists/ListsTestSupport.h"
#include "ui/bench/Probes.h"

#include "editor/MediaCommands.h"
#include "editor/PlanKeeper.h"
#include "encode/Busyness.h"
#include "media/FrameGrabPool.h"
#include "ui/lists/ListRowDelegate.h"
#include "ui/theme/Colors.h"

#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include <unistd.h>

namespace tamber::uitest {
namespace {

namespace fs = std::filesystem;

TEST_F(ListsTest, SixtyClipsNeverRunMoreGrabsThanThePoolIsWide) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("pgrep")) GTEST_SKIP() << "ffmpeg or pgrep is not installed";
    const fs::path clip = lavfiClip(dir.path(), "clip.mp4", 1);
    create("Sixty");
    std::vector<MediaItem> items;
    for (int i = 0; i < 60; ++i) {
        const fs::path copy = dir / ("clip" + std::to_string(i) + ".mp4");
        fs::copy_file(clip, copy);
        items.push_back(lettered("Clip " + std::to_string(i), copy.string(), 1));
    }
    model->edit("Test Edit", [&](Project& p) { p.media = items; });

    std::atomic<bool> sampling{true};
    std::atomic<int> most{0};
    std::thread sampler([&] {
        const std::string me = std::to_string(getpid());
        while (sampling) {
            // Frame grabs only: the busyness sampler may run its one test encode beside them.
            const int count = std::atoi(test::run({"pgrep", "-c", "-P", me, "-f", "ffmpeg .*image2pipe"}).out.c_str());
            most = std::max(most.load(), count);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    showPanes();
    const bool arrived = waitUntil([&] { return media->rows().thumbnailsArrived(); }, std::chrono::seconds(120));
    sampling = false;
    sampler.join();
    ASSERT_TRUE(arrived);
    EXPECT_LE(most.load(), int(FrameGrabPool::shared().width()));
    EXPECT_GE(most.load(), 1) << "the sampler saw no grab at all";
    for (int row = 0; row < 60; ++row) {
        const QImage thumb = media->rows().row(row).thumb;
        ASSERT_FALSE(thumb.isNull()) << row;
        EXPECT_GT(uitest::colourSpread(thumb, {}, 2), 0.05) << row;
    }
}

TEST_F(ListsTest, SlowGrabsNeverHoldTheWindowNorLandOnAnotherRow) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    const std::vector<std::pair<std::string, QColor>> colours = {
        {"red", Qt::red}, {"lime", Qt::green}, {"blue", Qt::blue}, {"yellow", Qt::yellow}, {"magenta", Qt::magenta}, {"cyan", Qt::cyan}};
    create("Colours");
    std::vector<MediaItem> items;
    for (const auto& [name, colour] : colours) {
        const fs::path clip = dir / (name + ".mp4");
        ASSERT_EQ(test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "color=c=" + name + ":size=160x120:rate=25:duration=1", "-pix_fmt", "yuv420p", clip.string()})
                      .status,
                  0);
        items.push_back(lettered(name, clip.string(), 1));
    }
    model->edit("Test Edit", [&](Project& p) { p.media = items; });
    const SlowTools slow(std::chrono::seconds(2));
    showPanes(300);
    ui::RowsView& list = media->list();
    const auto stall = longestStall([&] {
        for (int round = 0; round < 3; ++round)
            for (int row = 0; row < 6; ++row) {
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect(list, row).center());
                list.verticalScrollBar()->setValue(row * 20);
                QTest::qWait(20);
            }
        // Rows move while their grabs are still running.
        model->media().moveMedia({0, 1}, 6);
        model->media().moveMedia({5}, 0);
        QTest::qWait(50);
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    ASSERT_TRUE(waitUntil([&] { return media->rows().thumbnailsArrived(); }, std::chrono::seconds(60)));
    for (int row = 0; row < 6; ++row) {
        const MediaItem* item = media->rows().itemAt(row);
        ASSERT_NE(item, nullptr);
        const QImage thumb = media->rows().row(row).thumb;
        const auto wanted = std::find_if(colours.begin(), colours.end(), [&](const auto& c) { return c.first == item->name; });
        EXPECT_TRUE(colorNear(thumb.pixelColor(thumb.width() / 2, thumb.height() / 2), wanted->second, 24)) << item->name;
    }
}

TEST_F(ListsTest, ShareBarsTurnRedWhenThePlanDoesNotFit) {
    makeProject({"A", "B"});
    showPanes();
    auto barColour = [&](int row) {
        const QImage shot = grabbed(media->list().viewport());
        const QRect bar = ui::ListRowDelegate::shareBar(rowRect(media->list(), row));
        return shot.pixelColor(bar.left() + 1, bar.center().y());
    };
    ASSERT_TRUE(waitUntil([&] { return model->plan().plan() && model->plan().plan()->fits; }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(media->rows().row(0).share && media->rows().row(0).share->share);
    EXPECT_TRUE(colorNear(barColour(0), ui::tamberBlue));
    // The files are missing: each row carries its own error under the red octagon.
    const auto line = *media->rows().row(1).share;
    EXPECT_EQ(line.icon, ui::DiscShareLogic::ProblemIcon::error);
    EXPECT_NE(line.problems.find("B.mp4"), std::string::npos) << line.problems;
    EXPECT_EQ(line.problems.find("A.mp4"), std::string::npos) << line.problems;
    // Four hours each on a single-layer DVD: the disc overflows and every bar says so.
    model->edit("Test Edit", [](Project& p) {
        for (auto& item : p.media.mut()) item.info.duration = 4 * 3600;
    });
    ASSERT_TRUE(waitUntil([&] { return model->plan().plan() && !model->plan().plan()->fits; }));
    QCoreApplication::processEvents();
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(colorNear(barColour(row), ui::tamberRed));
        EXPECT_TRUE(media->rows().row(row).share->red);
    }
}

// The rows have the videos' busyness measured, so the plan shares the budget by it, and the
// plan is made again once the values are in; a Video CD, whose rate is fixed, measures nothing.
TEST_F(ListsTest, RowsHaveTheVideosBusynessMeasured) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    makeProject({"Calm", "Busy"}, true);
    const auto measured = [&] {
        return std::all_of(model->openProject()->media.begin(), model->openProject()->media.end(),
                           [](const MediaItem& item) { return Busyness::cached(item).has_value(); });
    };
    // Nothing else changes the project meanwhile: a plan announced once both values are in
    // was made again because they came in.
    bool planWithValues = false;
    QObject::connect(&model->plan(), &PlanKeeper::planChanged, [&] { planWithValues = planWithValues || measured(); });
    showPanes();
    ASSERT_TRUE(waitUntil(measured, std::chrono::seconds(60)));
    EXPECT_TRUE(waitUntil([&] { return planWithValues; }, std::chrono::seconds(10)));

    create("Video CD", DiscFormat::vcd);
    const fs::path clip = lavfiClip(dir.path(), "vcd.mp4", 1.5);
    model->edit("Test Edit", [&](Project& p) { p.media = {lettered("One", clip.string(), 1.5), lettered("Two", clip.string(), 1.5)}; });
    QTest::qWait(1500);
    EXPECT_FALSE(Busyness::cached(model->openProject()->media.front()));
}

} // namespace
} // namespace tamber::uitest
