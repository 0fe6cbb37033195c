// Drawing cues: the look taken from a track, placement, cropping and the outline.
#include "render/SubtitlePicture.h"

#include "platform/GlyphCoverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace tamber {
namespace {

// Each string goes through Subtitles::runs, so tags such as <i> become styled runs. The times are
// fixed, which leaves the text as the only difference between cues made here.
Subtitles::Cue cueOf(std::initializer_list<std::string> lines) {
    Subtitles::Cue cue{1, 2, {}};
    for (const auto& line : lines) cue.lines.push_back(Subtitles::runs(line));
    return cue;
}

TEST(SubtitlesDraw, LookFromTrack) {
    const double nan = std::nan("");
    struct Case {
        double size, lift, outline;
        double wantSize, wantLift, wantOutline;
    };
    // Values are clamped to 0.6 to 1.6 for size, 0 to 0.3 for lift and 0 to 2 for outline: the row
    // 9, 0.9, 7 becomes 1.6, 0.3, 2. A NaN must land on the lower bound.
    const Case cases[] = {
        {1, 0.1, 1, 1, 0.1, 1},     {0.2, -1, -3, 0.6, 0, 0},   {9, 0.9, 7, 1.6, 0.3, 2},
        {nan, nan, nan, 0.6, 0, 0},
    };
    for (const auto& c : cases) {
        SubtitleTrack track;
        track.size = c.size;
        track.lift = c.lift;
        track.outline = c.outline;
        const Subtitles::Look look(track);
        EXPECT_EQ(look.size, c.wantSize);
        EXPECT_EQ(look.lift, c.wantLift);
        EXPECT_EQ(look.outline, c.wantOutline);
    }

    SubtitleTrack track;
    EXPECT_EQ(Subtitles::Look(track).colour, SubtitleColour::white);
    EXPECT_EQ(Subtitles::Look(track).align, SubtitleAlign::centre);
    // The yellow flag decides the colour only while no colour is set. It stays on below, where
    // cyan still wins over it.
    track.yellow = true;
    track.forced = true;
    track.top = true;
    EXPECT_EQ(Subtitles::Look(track).colour, SubtitleColour::yellow);
    EXPECT_TRUE(Subtitles::Look(track).forced);
    EXPECT_TRUE(Subtitles::Look(track).top);
    track.colour = SubtitleColour::cyan;
    track.align = SubtitleAlign::left;
    EXPECT_EQ(Subtitles::Look(track).colour, SubtitleColour::cyan);
    EXPECT_EQ(Subtitles::Look(track).align, SubtitleAlign::left);
}

TEST(SubtitlesDraw, NothingVisible) {
    const Subtitles::Look look;
    // The blank run is built by hand because Subtitles::runs gives an empty line for spaces alone,
    // which would not test a run that has text but nothing to see.
    EXPECT_EQ(Subtitles::draw(Subtitles::Cue{1, 2, {{{"   ", false, false}}}}, 720, 576, 720, look), std::nullopt);
    EXPECT_EQ(Subtitles::draw(cueOf({"Hello"}), 0, 576, 720, look), std::nullopt);
}

TEST(SubtitlesDraw, PlacementAndCrop) {
    Subtitles::Look look;
    look.outline = 1;
    const auto bottom = Subtitles::draw(cueOf({"Hello there"}), 1920, 1080, 1920, look);
    ASSERT_TRUE(bottom);
    EXPECT_GT(bottom->y, 1080 / 2);
    // The bottom margin is 0.085 of the height: 1080 - 91 + 8 lets the picture end no lower than
    // about row 997, with 8 rows of slack.
    EXPECT_LT(bottom->y + bottom->h, 1080 - int(0.085 * 1080) + 8);
    EXPECT_EQ(bottom->y % 2, 0);
    EXPECT_EQ(bottom->h % 2, 0);
    EXPECT_EQ(bottom->rgba.size(), size_t(bottom->w) * size_t(bottom->h) * 4);
    EXPECT_NEAR(bottom->x + bottom->w / 2.0, 960, 4);  // centred

    // The margin: two clear columns on each side, and the rows above the first visible row.
    auto alphaAt = [&](const Subtitles::Picture& p, int x, int y) { return p.rgba[(size_t(y) * size_t(p.w) + size_t(x)) * 4 + 3]; };
    // Alpha is the last of a pixel's four bytes, and up to 8 counts as clear.
    for (int y = 0; y < bottom->h; ++y) {
        EXPECT_LT(alphaAt(*bottom, 0, y), 9);
        EXPECT_LT(alphaAt(*bottom, 1, y), 9);
        EXPECT_LT(alphaAt(*bottom, bottom->w - 1, y), 9);
    }

    look.lift = 0.2;
    const auto lifted = Subtitles::draw(cueOf({"Hello there"}), 1920, 1080, 1920, look);
    ASSERT_TRUE(lifted);
    // A lift of 0.2 moves the text up 216 rows; the slack of 2 leaves room for the even top row.
    EXPECT_NEAR(bottom->y - lifted->y, 0.2 * 1080, 2);

    // The lift of 0.2 is still set and now pushes the text down from the top edge: int(0.285 *
    // 1080) - 8 puts the first row below 299.
    look.top = true;
    const auto top = Subtitles::draw(cueOf({"Hello there"}), 1920, 1080, 1920, look);
    ASSERT_TRUE(top);
    EXPECT_LT(top->y + top->h, 1080 / 2);
    EXPECT_GT(top->y, int((0.2 + 0.085) * 1080) - 8);

    // Starting from a fresh look drops the lift, top and outline set above, so only the alignment
    // is tested. The left margin is 0.07 * 1920, about 134 columns.
    look = {};
    look.align = SubtitleAlign::left;
    const auto left = Subtitles::draw(cueOf({"Hi"}), 1920, 1080, 1920, look);
    ASSERT_TRUE(left);
    EXPECT_NEAR(left->x, 0.07 * 1920, 8);
}

TEST(SubtitlesDraw, DisplayWidthScalesToTheFrame) {
    const Subtitles::Look look;
    const auto square = Subtitles::draw(cueOf({"Widescreen words"}), 853, 480, 853, look);
    const auto anamorphic = Subtitles::draw(cueOf({"Widescreen words"}), 720, 480, 853, look);
    ASSERT_TRUE(square && anamorphic);
    // The two clear columns on each side do not scale, so 4 comes off both widths first. A square
    // picture 404 wide would become 400 * 720 / 853 + 4, about 342.
    EXPECT_NEAR(anamorphic->w - 4, (square->w - 4) * 720.0 / 853.0, 3);
    EXPECT_EQ(anamorphic->h, square->h);
}

TEST(SubtitlesDraw, TextBeyondHalfTheFrameIsLeftOut) {
    Subtitles::Look look;
    look.size = 1.6;
    std::vector<std::string> many(30, "Line");
    Subtitles::Cue cue{1, 2, {}};
    for (const auto& line : many) cue.lines.push_back(Subtitles::runs(line));
    const auto picture = Subtitles::draw(cue, 720, 576, 720, look);
    ASSERT_TRUE(picture);
    // Thirty large lines cannot fit, and the picture must stop at about half of 576 rows: 288 + 8
    // = 296.
    EXPECT_LE(picture->h, 576 / 2 + 8);
}

// Two missing pictures are alike, a missing and a drawn one are not; otherwise place, size and
// every byte must match.
bool same(const std::optional<Subtitles::Picture>& a, const std::optional<Subtitles::Picture>& b) {
    if (!a || !b) return !a && !b;
    return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h && a->rgba == b->rgba;
}

TEST(SubtitlesDraw, DrawerKeepsGlyphsWithoutChangingPictures) {
    Subtitles::Look look;
    look.outline = 1.5;
    Subtitles::CueDrawer drawer(1280, 720, 1280, look);
    const auto first = cueOf({"<i>Tell</i> me again"});
    // Repeats words of the first cue in other styles, so a glyph kept by its letter alone, without
    // its style, would change this picture.
    const auto second = cueOf({"Tell me <b>again</b>, slowly"});
    EXPECT_TRUE(same(drawer.draw(first), Subtitles::draw(first, 1280, 720, 1280, look)));
    EXPECT_TRUE(same(drawer.draw(second), Subtitles::draw(second, 1280, 720, 1280, look)));
}

TEST(SubtitlesDraw, WorkerThreadsDrawAlike) {
    Subtitles::Look look;
    look.outline = 1;
    const auto cue = cueOf({"Drawn on a worker", "<i>and on the main thread</i>"});
    const auto expected = Subtitles::draw(cue, 720, 576, 1024, look);
    ASSERT_TRUE(expected);
    // Sized before the threads start, so the elements never move while each worker writes to its
    // own one. They are read only after every join.
    std::vector<std::optional<Subtitles::Picture>> results(4);
    std::vector<std::thread> workers;
    for (auto& result : results) workers.emplace_back([&] { result = Subtitles::draw(cue, 720, 576, 1024, look); });
    for (auto& w : workers) w.join();
    for (const auto& result : results) EXPECT_TRUE(same(result, expected));
}

// A letter the system font lacks is drawn from an installed font that has it: what the problem
// list counts as drawable must not come out as the box of a letter no font has.
TEST(SubtitlesDraw, LettersTheFontLacksComeFromAnotherFont) {
    const std::string fallback = "\u20BF";  // the bitcoin sign: not in DejaVu Sans, in Liberation Sans
    if (!GlyphCoverage::lettersNoFontHas(fallback).empty()) GTEST_SKIP() << "no font here has U+20BF";
    Subtitles::Look look;
    // U+E000 and U+E001 are private-use letters. Their pictures must match first, or a picture
    // that differs from the box would prove nothing about the fallback letter.
    const auto box = Subtitles::draw(cueOf({"\uE000"}), 1280, 720, 1280, look);
    ASSERT_TRUE(box);
    ASSERT_TRUE(same(Subtitles::draw(cueOf({"\uE001"}), 1280, 720, 1280, look), box));  // both are boxes
    EXPECT_FALSE(same(Subtitles::draw(cueOf({fallback}), 1280, 720, 1280, look), box));
}

} // namespace
} // namespace tamber
