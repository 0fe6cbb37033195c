/*
 * Checks how a disc's bit budget is divided among its videos by how busy their pictures are. Short
 * samples of a video are planned, encoded by ffmpeg and turned into one number, which is cached
 * under a key made from the file and its trim. The sharing step then gives rates in proportion to
 * the square root of that number, held between a floor and a ceiling. A generation counter rises
 * when a new value is measured, and the tests use it to tell a measurement from a cached answer.
 */
#include "encode/Busyness.h"

#include "encode/BuildContext.h"
#include "model/Numbers.h"
#include "support/TestSupport.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <gtest/gtest.h>

using namespace tamber;

namespace {

// The number goes into the last byte alone, so ids stay distinct for 0 to 255.
UUID id(int n) {
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = std::uint8_t(n);
    return UUID(bytes);
}

MediaItem video(const std::string& path, double duration, std::optional<double> in = std::nullopt) {
    MediaItem item;
    item.path = path;
    item.info.duration = duration;
    item.inPoint = in;
    return item;
}

// Total bits of a plan: rate times seconds, summed. It is compared with the average rate times the
// total length, and at() throws if a video was given no rate.
double spent(const std::unordered_map<UUID, std::int64_t>& rates, const std::vector<Busyness::Entry>& items) {
    double sum = 0;
    for (const auto& item : items) sum += double(rates.at(item.id)) * item.seconds;
    return sum;
}

} // namespace

TEST(BusynessShare, WorkedCase) {
    std::vector<Busyness::Entry> items{{id(1), 600, 10'000}, {id(2), 600, 40'000}, {id(3), 600, 90'000}};
    // The square roots are 100, 200 and 300, so an average of 6 Mb/s would split as 3, 6 and 9.
    // The first is raised to the floor of 3.6 and the last cut to the ceiling of 8. The middle one
    // gets what is left of 18: 6.4.
    auto rates = Busyness::share(6'000'000, items, 3'600'000, 8'000'000);
    EXPECT_EQ(rates.at(id(1)), 3'600'000);
    EXPECT_EQ(rates.at(id(2)), 6'400'000);
    EXPECT_EQ(rates.at(id(3)), 8'000'000);
}

TEST(BusynessShare, BoundsPinnedOnBothSidesStayWithinTheBudget) {
    // One pass with a common factor would put the calm video at the floor and both busy ones at
    // the ceiling: 19.6 Mb/s for a budget of 18. The budget is shared within the bounds instead.
    std::vector<Busyness::Entry> items{{id(1), 600, 100}, {id(2), 600, 90'000}, {id(3), 600, 90'000}};
    auto rates = Busyness::share(6'000'000, items, 3'600'000, 8'000'000);
    EXPECT_EQ(rates.at(id(1)), 3'600'000);
    // With the calm video held at 3.6, the other two share the remaining 14.4 equally.
    EXPECT_EQ(rates.at(id(2)), 7'200'000);
    EXPECT_EQ(rates.at(id(3)), 7'200'000);
    EXPECT_LE(spent(rates, items), 6'000'000.0 * 1800);

    // Uneven lengths: the budget is met and no rate leaves its bounds.
    std::vector<Busyness::Entry> uneven{{id(1), 600, 250'000}, {id(2), 1200, 250'000}, {id(3), 1200, 250'000},
                                        {id(4), 1200, 100}};
    rates = Busyness::share(6'000'000, uneven, 3'600'000, 8'000'000);
    EXPECT_EQ(rates.at(id(4)), 3'600'000);
    // The budget is 6 Mb/s over 4,200 s, or 25,200 Mb. The calm video takes 3.6 × 1,200 = 4,320,
    // and the other 20,880 over 3,000 s make 6.96 Mb/s. Lengths weigh in the budget, but equally
    // busy videos get equal rates.
    EXPECT_EQ(rates.at(id(1)), 6'960'000);
    EXPECT_LE(spent(rates, uneven), 6'000'000.0 * 4200);
    for (const auto& [key, rate] : rates) {
        EXPECT_GE(rate, 3'600'000);
        EXPECT_LE(rate, 8'000'000);
    }
}

TEST(BusynessShare, Rounding) {
    // Square roots 1 and 3 share twice the average as a half and one and a half times it.
    std::vector<Busyness::Entry> items{{id(1), 1, 1}, {id(2), 1, 9}};
    auto halves = Busyness::share(3'667'000, items, 1'000'000, 9'000'000); // 1,833,500 and 5,500,500
    // Rates go to the nearest thousand, with a half going up. Both round up here, so the sum is
    // 7,335,000 against a budget of 7,334,000: rounding can pass the budget slightly.
    EXPECT_EQ(halves.at(id(1)), 1'834'000);
    EXPECT_EQ(halves.at(id(2)), 5'501'000);
    auto below = Busyness::share(3'666'999, items, 1'000'000, 9'000'000); // 1,833,499.5 and 5,500,498.5
    EXPECT_EQ(below.at(id(1)), 1'833'000);
    EXPECT_EQ(below.at(id(2)), 5'500'000);
}

TEST(BusynessShare, Degenerate) {
    std::vector<Busyness::Entry> one{{id(1), 600, 10'000}};
    // A single video has nobody to share with and gets the average as it is, not rounded to a
    // thousand.
    EXPECT_EQ(Busyness::share(5'432'109, one, 3'000'000, 8'000'000).at(id(1)), 5'432'109);

    std::vector<Busyness::Entry> two{{id(1), 600, 10'000}, {id(2), 600, 90'000}};
    // With the average already at the floor there is nothing to move between videos, so both get
    // it unrounded.
    auto atLow = Busyness::share(5'432'109, two, 5'432'109, 8'000'000);
    EXPECT_EQ(atLow.at(id(1)), 5'432'109);
    EXPECT_EQ(atLow.at(id(2)), 5'432'109);

    std::vector<Busyness::Entry> equal{{id(1), 100, 4'000}, {id(2), 900, 4'000}};
    // Equal busyness gives equal rates whatever the lengths, but this case does go through the
    // rounding: 5,432,109 becomes 5,432,000.
    auto same = Busyness::share(5'432'109, equal, 3'000'000, 8'000'000);
    EXPECT_EQ(same.at(id(1)), 5'432'000);
    EXPECT_EQ(same.at(id(2)), 5'432'000);

    // Everything at a bound: the bounds themselves.
    std::vector<Busyness::Entry> pinned{{id(1), 600, 0}, {id(2), 600, 1e12}};
    auto bounds = Busyness::share(6'000'000, pinned, 5'000'000, 7'000'000);
    EXPECT_EQ(bounds.at(id(1)), 5'000'000);
    EXPECT_EQ(bounds.at(id(2)), 7'000'000);
}

TEST(BusynessSamples, Plan) {
    // Up to 48 s the video is taken whole, as one sample.
    auto one = Busyness::starts(video("/v.mov", 48));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (Busyness::Sample{0, 48}));

    auto twelve = Busyness::starts(video("/v.mov", 48.1));
    ASSERT_EQ(twelve.size(), 12u);
    // Past 48 s, twelve samples of 2 s sit in the middle of twelve equal parts. The first middle
    // is 48.1 × 0.5 / 12 = 2.004, and starting 1 s earlier gives 1.004.
    EXPECT_NEAR(twelve[0].start, 48.1 * 0.5 / 12 - 1, 1e-9);
    EXPECT_NEAR(twelve[11].start, 48.1 * 11.5 / 12 - 1, 1e-9);
    for (const auto& s : twelve) EXPECT_EQ(s.length, 2);

    auto trimmed = Busyness::starts(video("/v.mov", 400, 100));
    ASSERT_EQ(trimmed.size(), 12u);
    // The parts divide the 300 s left after the trim, and the in point is added last: 12.5 - 1 +
    // 100 = 111.5.
    EXPECT_NEAR(trimmed[0].start, 300 * 0.5 / 12 - 1 + 100, 1e-9);

    EXPECT_EQ(Busyness::starts(video("/v.mov", 0.2))[0].length, 1.0); // a video is at least 1 s long
}

TEST(BusynessSamples, Arguments) {
    auto args = Busyness::arguments(video("/films/A 100%.mov", 20, 2.5));
    // 20 s less the in point of 2.5 leaves 17.5 s, short enough for one sample. -ss and -t stand
    // before -i, so they limit what is read from the input. The file: prefix keeps ffmpeg from
    // taking part of a path for a protocol. A fixed -q:v lets the output grow with the detail in
    // the picture.
    std::vector<std::string> expected{"-hide_banner", "-nostdin", "-loglevel", "error", "-ss", "2.500", "-t", "17.500",
                                      "-i", "file:/films/A 100%.mov", "-filter_complex",
                                      "[0:v:0]fps=25,scale=352:198:flags=bilinear,setsar=1,format=yuv420p[v0];[v0]concat=n=1:v=1:a=0[v]",
                                      "-map", "[v]", "-c:v", "mpeg2video", "-q:v", "5", "-g", "12", "-bf", "2",
                                      "-threads", "1", "-f", "mpeg2video", "pipe:1"};
    EXPECT_EQ(args, expected);

    auto many = Busyness::arguments(video("/v.mov", 600));
    // A long video is opened twelve times in one command, once for each sample, and the graph
    // joins them in order.
    EXPECT_EQ(std::count(many.begin(), many.end(), "-i"), 12);
    EXPECT_EQ(many[4], "-ss");
    EXPECT_EQ(many[5], fixed(600 * 0.5 / 12 - 1, 3));
    const std::string graph = many[std::find(many.begin(), many.end(), "-filter_complex") - many.begin() + 1];
    EXPECT_NE(graph.find("[v0][v1][v2][v3][v4][v5][v6][v7][v8][v9][v10][v11]concat=n=12:v=1:a=0[v]"), std::string::npos);
}

TEST(BusynessMeasure, BusyPicturesMeasureHigherAndAreCached) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    auto make = [&](const std::string& name, const std::string& source) {
        auto r = test::run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", source, "-c:v",
                            "libx264", "-preset", "ultrafast", (dir / name).string()});
        EXPECT_EQ(r.status, 0) << r.err;
        return (dir / name).string();
    };
    const MediaItem calm = video(make("calm.mkv", "color=c=gray:s=320x240:r=25:d=3"), 3);
    // Same size, rate and length as the calm clip, so the pictures alone make the difference.
    const MediaItem busy = video(make("busy.mkv", "testsrc2=s=320x240:r=25:d=3"), 3);

    EXPECT_FALSE(Busyness::cached(busy));
    const auto before = Busyness::generation();
    Busyness::prepare({calm, busy}, nullptr);
    // The counter goes up by one for each of the two videos measured.
    EXPECT_EQ(Busyness::generation(), before + 2);
    auto calmValue = Busyness::cached(calm), busyValue = Busyness::cached(busy);
    ASSERT_TRUE(calmValue && busyValue);
    EXPECT_GT(*busyValue, *calmValue);

    // Measured once: asking again takes the cache, and a different trim is another key.
    EXPECT_EQ(Busyness::measure(busy, nullptr), busyValue);
    EXPECT_EQ(Busyness::generation(), before + 2);
    MediaItem trimmed = busy;
    trimmed.inPoint = 1;
    EXPECT_NE(Busyness::key(trimmed), Busyness::key(busy));
    EXPECT_FALSE(Busyness::cached(trimmed));
}

TEST(BusynessMeasure, NothingForWhatCannotBeMeasured) {
    MediaItem slideshow = video("/v.mov", 30);
    slideshow.kind = MediaKind::slideshow;
    EXPECT_FALSE(Busyness::measure(slideshow, nullptr));
    EXPECT_FALSE(Busyness::measure(video("", 30), nullptr));
    MediaItem missing = video("/no/such/file.mov", 30);
    const auto before = Busyness::generation();
    EXPECT_FALSE(Busyness::measure(missing, nullptr));
    // A failed measurement neither moves the counter nor leaves a cache entry, so a later attempt
    // is not answered with the failure.
    EXPECT_EQ(Busyness::generation(), before);
    EXPECT_FALSE(Busyness::cached(missing));
}

TEST(BusynessMeasure, CancelledBuildMeasuresNothing) {
    test::TempDir dir;
    BuildContext ctx(Project(), dir / "Work", dir / "Disc", [](const std::string&) {}, [](const std::string&, double) {});
    ctx.cancel();
    test::writeFile(dir / "v.mov", "not a video");
    const auto before = Busyness::generation();
    Busyness::prepare({video((dir / "v.mov").string(), 30)}, &ctx);
    EXPECT_EQ(Busyness::generation(), before);
}

TEST(BusynessKey, StampTrimAndLength) {
    // A file that does not exist has no stamp, so its path stands alone. The in point and the
    // remaining length, 30 - 2 = 28, follow with three decimals.
    EXPECT_EQ(Busyness::key(video("/no/file.mov", 30, 2)), "/no/file.mov|2.000|28.000");
}

TEST(BusynessMeasure, Later) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    auto r = test::run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2",
                        "-c:v", "libx264", "-preset", "ultrafast", (dir / "later.mkv").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const MediaItem item = video((dir / "later.mkv").string(), 2);
    // Declared after the folder, so it is destroyed first and the clip is still there until then.
    Busyness::Sampler sampler;
    sampler.measureLater(item);
    // The measurement runs in the background, so the test polls the cache and gives up after 60 s
    // instead of hanging.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Busyness::cached(item) && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(Busyness::cached(item));
}
