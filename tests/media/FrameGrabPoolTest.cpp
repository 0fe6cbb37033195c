// The frame-grab pool: never more runs at once than its width, one run per key however many wait,
// a request whose caller has gone before it starts never runs, a grab waited for goes first, and
// jobs may use the pool.
#include "media/FrameGrabPool.h"
#include "media/MediaThumbnail.h"

#include <QBuffer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace std::chrono_literals;

// A door the jobs wait at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;
    void pass() {
        std::unique_lock hold(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(hold, [&] { return open; });
    }
    void openUp() {
        std::lock_guard hold(mutex);
        open = true;
        changed.notify_all();
    }
    bool waitFor(int count) {
        std::unique_lock hold(mutex);
        return changed.wait_for(hold, 10s, [&] { return waiting >= count; });
    }
};

QImage picture(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

TEST(FrameGrabPoolTest, WidthIsTheCoreCountAtMostFour) {
    EXPECT_GE(FrameGrabPool::defaultWidth(), 1u);
    EXPECT_LE(FrameGrabPool::defaultWidth(), 4u);
    EXPECT_EQ(FrameGrabPool::shared().width(), FrameGrabPool::defaultWidth());
}

// The first three runs wait at a gate until all three are running, so the pool is seen full
// however the machine schedules its threads; none of the rest starts while they wait.
TEST(FrameGrabPoolTest, NeverRunsMoreThanItsWidthAtOnce) {
    FrameGrabPool pool(3);
    Gate gate;
    std::atomic<int> now{0}, most{0}, finished{0};
    std::vector<FrameGrabPool::Ticket> tickets;
    for (int i = 0; i < 20; ++i) {
        tickets.push_back(pool.request(
            "clip" + std::to_string(i),
            [&] {
                const int running = ++now;
                int seen = most.load();
                while (running > seen && !most.compare_exchange_weak(seen, running)) {
                }
                gate.pass();
                --now;
                return picture(4);
            },
            [&](const QImage&) { ++finished; }));
    }
    ASSERT_TRUE(gate.waitFor(3));
    EXPECT_EQ(pool.started(), 3u);
    gate.openUp();
    const auto guard = std::chrono::steady_clock::now() + 60s;
    while (finished < 20 && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(finished, 20);
    EXPECT_EQ(most, 3);
    EXPECT_EQ(pool.started(), 20u);
}

// One caller waits for a run that is held at a gate; the others ask for the same key while it is
// under way (on this thread, so they have asked before the gate opens) and share it.
TEST(FrameGrabPoolTest, CallersOfOneKeyShareOneRun) {
    FrameGrabPool pool(2);
    Gate gate;
    std::atomic<int> runs{0}, heard{0};
    const auto work = [&] {
        ++runs;
        gate.pass();
        return picture(8);
    };
    QImage waited;
    std::thread caller([&] { waited = pool.run("same", work); });
    ASSERT_TRUE(gate.waitFor(1));
    std::vector<QImage> results(5);
    std::vector<FrameGrabPool::Ticket> tickets;
    for (size_t i = 0; i < results.size(); ++i)
        tickets.push_back(pool.request("same", work, [&, i](const QImage& picture) {
            results[i] = picture;
            ++heard;
        }));
    gate.openUp();
    caller.join();
    const auto guard = std::chrono::steady_clock::now() + 60s;
    while (heard < 5 && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pool.started(), 1u);
    EXPECT_EQ(waited.width(), 8);
    for (const QImage& result : results) EXPECT_EQ(result.width(), 8);
}

TEST(FrameGrabPoolTest, RequestWhoseCallerWentIsNotStarted) {
    FrameGrabPool pool(1);
    Gate gate;
    std::atomic<bool> secondRan{false}, firstDone{false}, heard{false};
    auto first = pool.request(
        "first",
        [&] {
            gate.pass();
            return picture(2);
        },
        [&](const QImage&) { firstDone = true; });
    ASSERT_TRUE(gate.waitFor(1));
    {
        auto second = pool.request(
            "second",
            [&] {
                secondRan = true;
                return picture(2);
            },
            [&](const QImage&) { heard = true; });
    }  // the row that asked went away while the first grab was running
    gate.openUp();
    const auto guard = std::chrono::steady_clock::now() + 10s;
    while (!firstDone && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(2ms);
    // A third request queued behind shows the queue has moved past the second.
    EXPECT_EQ(pool.run("third", [] { return picture(1); }).width(), 1);
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(heard);
    EXPECT_EQ(pool.started(), 2u);
}

// While an import's probes go first, the rows' grabs wait but a grab someone waits for does not,
// even one a row asked for before it: it is shared with the row, which hears it at once.
TEST(FrameGrabPoolTest, AGrabWaitedForGoesAheadOfRowsHeldBackByAnImport) {
    FrameGrabPool pool(1);
    std::atomic<int> rowsHeard{0};
    std::vector<FrameGrabPool::Ticket> rows;
    {
        WorkPool::Precedence import;
        for (const char* key : {"row 1", "shared", "row 2"})
            rows.push_back(pool.request(key, [] { return picture(2); }, [&](const QImage&) { ++rowsHeard; }));
        EXPECT_EQ(pool.run("menu", [] { return picture(5); }).width(), 5);
        EXPECT_EQ(pool.run("shared", [] { return picture(6); }).width(), 2);
        EXPECT_EQ(pool.started(), 2u);
        EXPECT_EQ(rowsHeard, 1);
    }
    const auto guard = std::chrono::steady_clock::now() + 10s;
    while (rowsHeard < 3 && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(rowsHeard, 3);
    EXPECT_EQ(pool.started(), 4u);
}

TEST(FrameGrabPoolTest, JobThatAsksThePoolRunsInPlace) {
    FrameGrabPool pool(1);
    const QImage result = pool.run("outer", [&] { return pool.run("inner", [] { return picture(3); }); });
    EXPECT_EQ(result.width(), 3);
}

// The process ends while a grab is running: the shared pool lets it finish at exit, and it
// decodes its picture with Qt's image readers still there. The readers are first used here after
// the pool was made, as a window's first picture is; the grab's pause stands for its ffmpeg run
// and only lets exit reach the readers first when they would be destroyed before the pool.
TEST(FrameGrabPoolTest, AGrabRunningAtExitDecodesItsPicture) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exitDuringAGrab = [] {
        FrameGrabPool& pool = FrameGrabPool::shared();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture(8).save(&buffer, "PNG");
        if (QImage::fromData(png).width() != 8) std::_Exit(2);
        Gate running;
        FrameGrabPool::Ticket ticket = pool.request(
            "at exit",
            [&running, png] {
                running.pass();
                std::this_thread::sleep_for(300ms);
                return QImage::fromData(png);
            },
            [](const QImage& decoded) {
                if (decoded.width() != 8) std::_Exit(3);
            });
        running.waitFor(1);
        running.openUp();
        std::exit(0);
    };
    EXPECT_EXIT(exitDuringAGrab(), ::testing::ExitedWithCode(0), "");
}

TEST(FrameGrabPoolTest, ThumbnailTimesTenthsInTheKey) {
    struct Case {
        const char* title;
        MediaItem item;
        std::string ending;
    };
    MediaItem minute, shortClip, emptyShow;
    minute.path = shortClip.path = emptyShow.path = "/clips/a.mp4";
    minute.info.duration = 60;
    shortClip.info.duration = 2;
    emptyShow.kind = MediaKind::slideshow;
    emptyShow.slideshow = Slideshow{};  // no slides: its length is 0 and the video path is used
    const Case cases[] = {{"a minute grabs at 5 s", minute, "@50#200"},
                          {"two seconds grab at a quarter", shortClip, "@5#200"},
                          {"no length grabs at the start", emptyShow, "@0#200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string key = thumbnailKey(c.item, 200);
        ASSERT_GE(key.size(), c.ending.size());
        EXPECT_EQ(key.substr(key.size() - c.ending.size()), c.ending);
    }
}

} // namespace
} // namespace tamber
