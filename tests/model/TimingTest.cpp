/*
 * Checks the times that MediaItem and Slideshow derive from raw lengths, trim points and chapters,
 * including values no sensible file would have. Two helpers build the items: video() sets a length
 * and chapters, slideshow() sets slides and a transition. The trim points bound the kept part, and
 * chapter times and the end point are then worked out inside it, so a change to the bounding
 * shifts the later results too.
 */
#include "model/Media.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tamber;

namespace {

// The trim points stay unset, so the whole length is kept until a test sets them.
MediaItem video(double length, std::vector<double> chapterTimes = {}) {
    MediaItem item;
    item.info.duration = length;
    for (double t : chapterTimes) item.chapters.push_back(Chapter{UUID::random(), t, ""});
    return item;
}

// A nullopt length means the slide has none of its own and takes the show's.
MediaItem slideshow(std::vector<std::optional<double>> lengths, Transition transition, double transitionLength) {
    MediaItem item;
    item.kind = MediaKind::slideshow;
    Slideshow show;
    for (auto length : lengths) show.slides.push_back(Slide{UUID::random(), "/p.png", length, {}});
    show.transition = transition;
    show.transitionLength = transitionLength;
    item.slideshow = show;
    return item;
}

} // namespace

TEST(Timing, UntrimmedVideoWithChapters) {
    // The chapters are out of order on purpose. The result is sorted and starts with 0; 10.3 goes
    // because it is only 0.3 after 10, and 99.8 because it is 0.2 before the end. The end point
    // lies 0.6 before the end: 100 - 0.6 = 99.4.
    MediaItem item = video(100, {30, 10, 10.3, 99.8});
    EXPECT_EQ(item.trimIn(), 0);
    EXPECT_EQ(item.trimOut(), 100);
    EXPECT_EQ(item.duration(), 100);
    EXPECT_FALSE(item.isTrimmed());
    EXPECT_EQ(item.chapterTimes(), (std::vector<double>{0, 10, 30}));
    EXPECT_DOUBLE_EQ(*item.endPoint(), 99.4);
}

// At least one second always remains: an in point of 120 in a 100-second video is pulled back to
// 99, and 2 to 2.5 is widened to 2 to 3. NaN trim points act as if unset, and a length of 0 or NaN
// gives the range 0 to 1.
TEST(Timing, TrimsAreBounded) {
    struct Row {
        double length;
        std::optional<double> in, out;
        double trimIn, trimOut;
    } rows[] = {
        {100, 120, 50, 99, 100},
        {0, {}, {}, 0, 1},
        {100, -5, {}, 0, 100},
        {100, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), 0, 100},
        {std::numeric_limits<double>::quiet_NaN(), {}, {}, 0, 1},
        {10, 2, 2.5, 2, 3},
    };
    for (const Row& r : rows) {
        MediaItem item = video(r.length);
        item.inPoint = r.in;
        item.outPoint = r.out;
        EXPECT_EQ(item.trimIn(), r.trimIn);
        EXPECT_EQ(item.trimOut(), r.trimOut);
        EXPECT_EQ(item.duration(), r.trimOut - r.trimIn);
    }
}

TEST(Timing, SmallTrimsDoNotCount) {
    MediaItem item = video(100);
    // Both ends are moved by 0.005, which is too little to count as a trim; 0.02 at one end is
    // enough.
    item.inPoint = 0.005;
    item.outPoint = 99.995;
    EXPECT_FALSE(item.isTrimmed());
    item.inPoint = 0.02;
    EXPECT_TRUE(item.isTrimmed());
}

TEST(Timing, ChapterStartsRelativeToTheKeptPart) {
    MediaItem item = video(100, {5, 20.5, 21, 50, 95});
    item.inPoint = 20;
    item.outPoint = 60;
    // 5 is before the kept part, 20.5 is exactly 0.5 after its start, 21 is kept; 95 is beyond it.
    EXPECT_EQ(item.chapterTimes(), (std::vector<double>{0, 1, 30}));
    // A NaN chapter is dropped before it can disturb the sorting or the distance checks.
    EXPECT_EQ(video(100, {std::numeric_limits<double>::quiet_NaN(), 40}).chapterTimes(), (std::vector<double>{0, 40}));
}

TEST(Timing, EndPoint) {
    // An end point at 9.4 would be only 0.4 after chapter 9, so there is none, yet the chapter
    // itself stays. In a one-second video the start at 0 is just as close to 0.4.
    EXPECT_FALSE(video(10, {9}).endPoint());
    EXPECT_EQ(video(10, {9}).chapterTimes(), (std::vector<double>{0, 9}));
    EXPECT_DOUBLE_EQ(*video(10).endPoint(), 9.4);
    EXPECT_FALSE(video(1).endPoint());
}

TEST(Timing, Slideshows) {
    // The 0.2 slide counts as 0.5, and the transition is cut from 1 to half of that, 0.25. The
    // duration is 2 + 0.5 + 4 less two overlaps of 0.25, which is 6. The starts follow the same
    // way: 2 - 0.25 = 1.75, then 1.75 + 0.5 - 0.25 = 2.
    MediaItem item = slideshow({2.0, 0.2, 4.0}, Transition::crossfade, 1);
    const Slideshow& show = *item.slideshow;
    EXPECT_DOUBLE_EQ(show.effectiveTransition(), 0.25);
    EXPECT_DOUBLE_EQ(show.duration(), 6);
    EXPECT_EQ(show.starts(), (std::vector<double>{0, 1.75, 2.0}));
    EXPECT_DOUBLE_EQ(item.duration(), 6);
    EXPECT_EQ(item.trimIn(), 0);
    EXPECT_DOUBLE_EQ(item.trimOut(), 6);
    EXPECT_FALSE(item.isTrimmed());
    EXPECT_EQ(item.chapterTimes(), (std::vector<double>{0, 1.75})); // 2.0 is too close to 1.75

    // With no transition the given length of 3 is ignored, and an infinite length counts as 0
    // instead of being cut to fit the slides.
    EXPECT_EQ(slideshow({5.0, 5.0}, Transition::none, 3).slideshow->effectiveTransition(), 0);
    EXPECT_EQ(slideshow({5.0, 5.0}, Transition::wipe, std::numeric_limits<double>::infinity())
                  .slideshow->effectiveTransition(),
              0);
    EXPECT_EQ(slideshow({}, Transition::wipe, 1).slideshow->duration(), 0);
    EXPECT_TRUE(slideshow({}, Transition::wipe, 1).slideshow->starts().empty());
    EXPECT_EQ(slideshow({}, Transition::wipe, 1).chapterTimes(), (std::vector<double>{0}));
    // The kind says slideshow but no show is set, so duration() must cope with the empty optional.
    MediaItem withoutShow;
    withoutShow.kind = MediaKind::slideshow;
    EXPECT_EQ(withoutShow.duration(), 0);
    // A slide without its own length uses the show's, and NaN counts as 0.5.
    EXPECT_DOUBLE_EQ(slideshow({std::nullopt, std::numeric_limits<double>::quiet_NaN()}, Transition::none, 0)
                         .slideshow->duration(),
                     5.5);
}
