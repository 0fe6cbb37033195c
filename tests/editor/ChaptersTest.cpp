// Chapter marks in the editor: one at the playhead, marks every N minutes inside the kept part,
// marks moved onto scene changes found on a worker, and the default names by position.
#include "editor/MediaOpsTestSupport.h"
#include "editor/AppModelDetail.h"
#include "editor/MediaCommands.h"

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace tamber::test {
namespace {

using Auto = MediaCommands::AutoChapters;

// Starts each test with one 1,000 second film and keeps its id. The helpers look at the first
// media item only, so tests with two items read the second one directly.
class ChaptersTest : public MediaOpsTest {
protected:
    void SetUp() override {
        MediaOpsTest::SetUp();
        model->edit("Test Edit", [&](Project& p) { p.media = {film("Film", 1000)}; });
        id = project().media[0].id;
    }
    // Replaces the marks through a normal edit, which is a step in the undo history of its own.
    // Tests that count steps therefore take their count after calling this.
    void setChapters(std::vector<std::pair<double, std::string>> marks) {
        model->edit("Test Edit", [&](Project& p) {
            p.media[0].chapters.clear();
            for (auto& [time, name] : marks) p.media[0].chapters.push_back(Chapter{UUID::random(), time, name});
        });
    }
    std::vector<double> times() const {
        std::vector<double> out;
        for (const Chapter& c : project().media[0].chapters) out.push_back(c.time);
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Chapter& c : project().media[0].chapters) out.push_back(c.name);
        return out;
    }
    // Twenty seconds of black turning white at 10 s: one scene change.
    std::filesystem::path cutClip() {
        const auto file = dir / "cut.mp4";
        // Joins two generated ten-second clips of plain colour, so the only change of picture is
        // at the join. The expectation on the exit status does not stop the caller, which gets the
        // path either way.
        const auto made = run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                               "color=c=black:s=64x48:r=25:d=10", "-f", "lavfi", "-i", "color=c=white:s=64x48:r=25:d=10",
                               "-filter_complex", "[0][1]concat=n=2:v=1:a=0", "-c:v", "libx264", "-preset", "ultrafast",
                               "-pix_fmt", "yuv420p", file.string()});
        EXPECT_EQ(made.status, 0) << made.err;
        return file;
    }
    UUID id;
};

// A mark needs some distance from the start and from its neighbours: 0.3 s is refused and 0.31 s
// taken, 10.2 is too close to 10.0 and 10.5 is not. A new mark is put in order of time, not at the
// end.
TEST_F(ChaptersTest, AddingAtThePlayhead) {
    struct Case {
        std::string title;
        std::vector<std::pair<double, std::string>> before;
        double at;
        std::vector<double> after;
        bool changes;
    };
    const Case cases[] = {
        {"0.3 s", {}, 0.3, {}, false},
        {"0.31 s", {}, 0.31, {0.31}, true},
        {"10.2 s by 10.0", {{10.0, ""}}, 10.2, {10.0}, false},
        {"10.5 s by 10.0", {{10.0, ""}}, 10.5, {10.0, 10.5}, true},
        {"450 between 300 and 600", {{300, ""}, {600, ""}}, 450, {300, 450, 600}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        setChapters(c.before);
        model->setStatus("");
        expectUndoRestores([&] {
            model->media().addChapter(id, c.at);
            EXPECT_EQ(times(), c.after);
            // A mark refused for being too close says nothing, unlike one past the end further
            // down.
            EXPECT_EQ(model->status(), "");
        }, c.changes);
    }
    setChapters({{300, "Chapter 2"}, {600, "Chapter 3"}});
    model->media().addChapter(id, 450);
    // The new mark at 450 is second in the list and takes "Chapter 3", so the one at 600 that had
    // the name moves on to "Chapter 4".
    EXPECT_EQ(names(), (std::vector<std::string>{"Chapter 2", "Chapter 3", "Chapter 4"}));

    const size_t steps = AppModelDetail::history(*model).size();
    // Half a second before the end of the film already counts as past it. The user is told, and no
    // undo step is made.
    model->media().addChapter(id, 999.5);
    EXPECT_EQ(model->status(), "The playhead is past the end of Film: no chapter added");
    EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
}

TEST_F(ChaptersTest, DefaultNames) {
    setChapters({{100, "Chapter 7"}, {200, "Our Beach"}, {300, "chapter 3"}, {400, "Chapter"}, {500, ""}});
    model->media().addChapter(id, 50);
    // The mark at 50 comes first, so every default name after it moves by one place: "Chapter 7"
    // at 100 turns into "Chapter 3", and the unnamed mark at 500, sixth in the list, into "Chapter
    // 7". The three names in between are the user's own and stay.
    EXPECT_EQ(names(), (std::vector<std::string>{"Chapter 2", "Chapter 3", "Our Beach", "chapter 3", "Chapter", "Chapter 7"}));
}

TEST_F(ChaptersTest, EveryNMinutes) {
    struct Case {
        std::string title;
        double length;
        std::optional<double> in;
        std::vector<std::pair<double, std::string>> before;
        bool replace;
        std::vector<double> after;
    };
    // Marks are counted from the start of the kept part but stored as times in the whole film:
    // from 100 s they fall on 400 and 700, and the next would be the end itself. An old mark at
    // 599.5 wins over a new one at 600. On 304 s the mark at 300 is too near the end, so replacing
    // removes the old marks and adds none.
    const Case cases[] = {
        {"untrimmed 1,000 s", 1000, std::nullopt, {}, false, {300, 600, 900}},
        {"trimmed from 100 s", 1000, 100, {}, false, {400, 700}},
        {"a mark at 599.5 s kept", 1000, std::nullopt, {{599.5, ""}}, false, {300, 599.5, 900}},
        {"replacing on a short video", 304, std::nullopt, {{100, ""}, {200, ""}}, true, {}},
        {"replacing keeps nothing old", 1000, std::nullopt, {{100, "Mine"}}, true, {300, 600, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model->edit("Test Edit", [&](Project& p) {
            p.media[0].info.duration = c.length;
            // Set in each case, even when empty, or the trim of one case would carry over to the
            // next.
            p.media[0].inPoint = c.in;
        });
        setChapters(c.before);
        model->setStatus("");
        model->media().autoChapters(id, 5, {c.replace ? Auto::Marks::replace : Auto::Marks::add, Auto::Placing::everyInterval});
        EXPECT_EQ(times(), c.after);
        EXPECT_EQ(model->status(), "");
    }
}

TEST_F(ChaptersTest, IntervalsThatWouldRunAwayAreRefused) {
    struct Case {
        std::string title;
        double minutes;
        std::string status;
    };
    // Not-a-number compares false with everything, so a plain test for zero or less would let it
    // through. The tiny interval would mean billions of marks, so the count has to be refused
    // before any list of them is built.
    const Case cases[] = {
        {"zero", 0, "Chapters need an interval of more than 0 minutes: no chapters were added"},
        {"negative", -5, "Chapters need an interval of more than 0 minutes: no chapters were added"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(),
         "Chapters need an interval of more than 0 minutes: no chapters were added"},
        {"infinite", std::numeric_limits<double>::infinity(),
         "Chapters need an interval of more than 0 minutes: no chapters were added"},
        {"tiny", 1e-9, "Chapters every 1e-09 minutes would give Film more than the 98 chapters a SD DVD title can have: "
                       "no chapters were added"},
        {"one more than fits", 0.1, "Chapters every 0.1 minutes would give Film more than the 98 chapters a SD DVD "
                                    "title can have: no chapters were added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        setChapters({});
        const size_t steps = AppModelDetail::history(*model).size();
        model->media().autoChapters(id, c.minutes, {Auto::Marks::replace, Auto::Placing::atScenes});
        EXPECT_EQ(model->status(), c.status);
        EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
        // Scene placing is asked for on purpose: a bad interval has to be caught before a search
        // is started, not after it.
        EXPECT_FALSE(model->findingScenes());
    }
    // Ten-second marks on 1,000 s: 98 marks and the start would be 99 chapters; every 10.5 s fits.
    model->media().autoChapters(id, 10.5 / 60, {Auto::Marks::replace, Auto::Placing::everyInterval});
    // The 94th mark is at 987 s; the 95th would be at 997.5 s, too close to the end at 1,000.
    EXPECT_EQ(times().size(), 94u);
}

TEST_F(ChaptersTest, AtSceneChanges) {
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    const auto clip = cutClip();
    model->edit("Test Edit", [&](Project& p) {
        MediaItem a = film("cut", 20);
        a.path = clip.string();
        MediaItem b = a;
        // The second item is a copy of the first, so without a new id the two searches could not
        // be told apart.
        b.id = UUID::random();
        b.name = "other";
        p.media = {a, b};
    });
    const UUID a = project().media[0].id;
    const UUID b = project().media[1].id;

    // 0.15 minutes is nine seconds. On this clip that gives marks at 9 and 18; the one at 18 is
    // too near the end at 20, and the one at 9 is moved to the scene change at 10.
    model->media().autoChapters(a, 0.15, {Auto::Marks::replace, Auto::Placing::atScenes});
    EXPECT_EQ(model->findingScenes(), a);
    EXPECT_EQ(model->status(), "Finding the scene changes in cut\u2026");
    ASSERT_TRUE(settle([&] { return !model->findingScenes(); }));
    ASSERT_EQ(project().media[0].chapters.size(), 1u);
    // The time comes from the encoded video, so it is allowed to be a few frames off.
    EXPECT_NEAR(project().media[0].chapters[0].time, 10.0, 0.25);
    EXPECT_EQ(model->status(), "cut: 1 chapters, 1 at scene changes (1 found)");

    // Of two searches only the second counts.
    model->edit("Test Edit", [&](Project& p) { p.media[0].chapters.clear(); });
    model->media().autoChapters(a, 0.15, {Auto::Marks::replace, Auto::Placing::atScenes});
    model->media().autoChapters(b, 0.15, {Auto::Marks::replace, Auto::Placing::atScenes});
    EXPECT_EQ(model->findingScenes(), b);
    // Waits for the searching itself to end; the result is handed over afterwards, which is what
    // the settle below waits for.
    model->media().waitForSceneSearches();
    ASSERT_TRUE(settle([&] { return !model->findingScenes(); }));
    // Both items use the same clip, so the first search would have found a mark here as well if
    // its result had been used.
    EXPECT_TRUE(project().media[0].chapters.empty());
    EXPECT_EQ(project().media[1].chapters.size(), 1u);
    EXPECT_EQ(model->status(), "other: 1 chapters, 1 at scene changes (1 found)");

    // Stopped: the result is dropped.
    model->edit("Test Edit", [&](Project& p) { p.media[1].chapters.clear(); });
    model->media().autoChapters(b, 0.15, {Auto::Marks::replace, Auto::Placing::atScenes});
    model->media().stopFindingScenes();
    EXPECT_EQ(model->status(), "Stopped finding scene changes: no chapters were changed");
    model->media().waitForSceneSearches();
    // Lets anything the finished search had still queued be delivered, so that a result which was
    // not dropped would show up in the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(project().media[1].chapters.empty());
    EXPECT_EQ(model->status(), "Stopped finding scene changes: no chapters were changed");

    model->setStatus("quiet");
    // With no search running there is nothing to stop, so the message already showing is left
    // alone.
    model->media().stopFindingScenes();
    EXPECT_EQ(model->status(), "quiet");
}

// A scene search over a long film runs ffmpeg for minutes: stopping it, or quitting, ends that
// ffmpeg at once instead of waiting for it (a stand-in that would sleep a minute).
TEST_F(ChaptersTest, AStoppedSearchEndsItsFfmpeg) {
    const auto tools = dir / "tools";
    // The stand-in marks that it runs, so the search is stopped while its ffmpeg is there.
    const auto running = dir / "ffmpeg-running";
    // The shell is replaced by sleep through exec, so ending the started process ends the sleep
    // too. As a child of the shell, the sleep could live on for its full minute.
    put(tools / "ffmpeg", "#!/bin/sh\n: > '" + running.string() + "'\nexec sleep 60\n");
    std::filesystem::permissions(tools / "ffmpeg", std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    put(dir / "long.mkv", "stands in for a long film");
    setenv("TAMBER_TOOLS", tools.c_str(), 1);
    // Clears the variable however the test ends, also after a failed ASSERT. A shared pointer runs
    // its deleter even for a null pointer, which a unique pointer would not.
    const std::shared_ptr<void> restore(nullptr, [](void*) { unsetenv("TAMBER_TOOLS"); });
    model->edit("Test Edit", [&](Project& p) { p.media[0].path = (dir / "long.mkv").string(); });
    const auto seconds = [](auto since) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count(); };

    model->media().autoChapters(id, 1, {Auto::Marks::replace, Auto::Placing::atScenes});
    ASSERT_TRUE(settle([&] { return std::filesystem::exists(running); }));
    auto since = std::chrono::steady_clock::now();
    model->media().stopFindingScenes();
    model->media().waitForSceneSearches();
    EXPECT_LT(seconds(since), 2);

    // The first search left this mark behind; without removing it, the next wait would be over
    // before the second ffmpeg had started.
    std::filesystem::remove(running);
    model->media().autoChapters(id, 1, {Auto::Marks::replace, Auto::Placing::atScenes});
    ASSERT_TRUE(settle([&] { return std::filesystem::exists(running); }));
    since = std::chrono::steady_clock::now();
    // Destroys the model in the middle of a search, as quitting does. It has to end the running
    // ffmpeg itself, or this line would take the rest of the minute.
    model.reset();
    EXPECT_LT(seconds(since), 2);
}

} // namespace
} // namespace tamber::test
