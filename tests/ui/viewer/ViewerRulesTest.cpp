// The viewer's and the preview's rules without widgets, as tables.
#include "editor/ViewerMedia.h"
#include "preview/PreviewPlayers.h"
#include "ui/preview/PreviewLogic.h"
#include "ui/viewer/MeterLogic.h"
#include "ui/viewer/SlideshowLogic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber::ui {
namespace {

// The expected fractions follow (20·log10(level) + 60) / 60, held between 0 and 1: level 0.1 is
// -20 dB, so 40 / 60 = 2/3, and 0.001 is -60 dB, the empty end. Silence and NaN, which have no
// usable logarithm, also give an empty bar.
TEST(MeterLogic, LevelsSitOnTheBarByDecibels) {
    const struct {
        double level;
        double fraction;
    } cases[] = {{0.001, 0}, {0.1, 2.0 / 3}, {1.0, 1}, {1.197, 1}, {0, 0}, {NAN, 0}, {0.5, (20 * std::log10(0.5) + 60) / 60}};
    for (const auto& c : cases) EXPECT_NEAR(MeterLogic::fraction(c.level), c.fraction, 1e-9) << c.level;
}

TEST(MeterLogic, PeakLineShowsAboveATenThousandthAndTurnsRedAtFullLevel) {
    // A gain of 6 dB multiplies by about 1.995, so 0.6 becomes 1.197. That is over full level,
    // where the bar stays at 1 and only the red line tells the difference.
    const double raised = 0.6 * std::pow(10.0, 6.0 / 20);
    EXPECT_NEAR(raised, 1.197, 0.001);
    EXPECT_TRUE(MeterLogic::peakRed(raised));
    EXPECT_DOUBLE_EQ(MeterLogic::fraction(raised), 1.0);
    EXPECT_TRUE(MeterLogic::peakShown(raised));
    // The limit itself is still hidden; the line needs a peak strictly above 0.0001.
    EXPECT_FALSE(MeterLogic::peakShown(0.0001));
    EXPECT_TRUE(MeterLogic::peakShown(0.00011));
    EXPECT_FALSE(MeterLogic::peakRed(0.998));
}

// The lower mark of each band belongs to it: -6 is still red and -18 still yellow.
TEST(MeterLogic, ScaleColoursByMark) {
    EXPECT_EQ(MeterLogic::tier(0), MeterLogic::Tier::red);
    EXPECT_EQ(MeterLogic::tier(-6), MeterLogic::Tier::red);
    EXPECT_EQ(MeterLogic::tier(-12), MeterLogic::Tier::yellow);
    EXPECT_EQ(MeterLogic::tier(-18), MeterLogic::Tier::yellow);
    EXPECT_EQ(MeterLogic::tier(-24), MeterLogic::Tier::secondary);
}

// The meter takes 62 plus a gap of 8 from the width before the picture is fitted. In 1000 × 400
// the height decides, 400 · 16 / 9 = 711.1; in 600 × 400 only 530 is left, giving a height of
// 298.1. An aspect with height 0 carries the ratio in its width, so 178 / 1.78 = 100.
TEST(MeterLogic, PictureBesideItsMeter) {
    const struct {
        QSizeF aspect;
        bool meters;
        QSizeF space;
        double w, h, meter;
    } cases[] = {
        {{16, 9}, true, {1000, 400}, 711.1, 400, 62},
        {{16, 9}, true, {600, 400}, 530, 298.1, 62},
        {{16, 9}, false, {600, 400}, 600, 337.5, 0},
        {{1.78, 0}, false, {178, 400}, 178, 100, 0},
    };
    for (const auto& c : cases) {
        const auto layout = MeterLogic::layout(c.aspect, c.meters, c.space);
        EXPECT_NEAR(layout.picture.width(), c.w, 0.1);
        EXPECT_NEAR(layout.picture.height(), c.h, 0.1);
        EXPECT_EQ(layout.meter, c.meter);
        // Whatever the case, picture, gap and meter together must not overrun the space; the 1e-9
        // only absorbs rounding.
        EXPECT_LE(layout.picture.width() + (c.meters ? 8 + 62 : 0), c.space.width() + 1e-9);
    }
    EXPECT_DOUBLE_EQ(MeterLogic::ratio({1.78, 0}), 1.78);
}

// The period is kept between 1 and 30, and a loop that is NaN or infinite gets 30 rather than
// spreading into later arithmetic.
TEST(MeterLogic, MenuMusicPeriod) {
    const struct {
        double loop, period;
    } cases[] = {{45, 30}, {0.5, 1}, {NAN, 30}, {INFINITY, 30}, {12, 12}};
    for (const auto& c : cases) EXPECT_EQ(MeterLogic::musicPeriod(c.loop), c.period) << c.loop;
}

// The job number is the time divided by 0.25 and cut: 1.20 gives 4.8 and so 4, 1.26 gives 5.04 and
// so 5.
TEST(ViewerMedia, StillsChangeEveryQuarterSecond) {
    EXPECT_EQ(ViewerMedia::stillJob(1.10), 4);
    EXPECT_EQ(ViewerMedia::stillJob(1.20), 4);
    EXPECT_EQ(ViewerMedia::stillJob(1.26), 5);
    EXPECT_EQ(ViewerMedia::stillJob(NAN), 0);
    // Both times fall in job 5, yet their keys differ, because the key holds the time cut to
    // tenths: 12 against 13. Rounding instead would give 13 twice and fail here.
    EXPECT_NE(ViewerMedia::stillKey("/nowhere/a.mkv", 1.26), ViewerMedia::stillKey("/nowhere/a.mkv", 1.31));
    EXPECT_EQ(ViewerMedia::stillKey("/nowhere/a.mkv", 1.20), "/nowhere/a.mkv@12#1280");
}

// A playhead 0.02 s before the end, or beyond it, goes back to 0, while one 0.1 s before the end
// keeps its place. A slideshow of length 0 starts at 0.
TEST(SlideshowLogic, PlayStartsFromTheStartNearTheEnd) {
    EXPECT_EQ(SlideshowLogic::startFrom(7.98, 8), 0);
    EXPECT_EQ(SlideshowLogic::startFrom(8.5, 8), 0);
    EXPECT_EQ(SlideshowLogic::startFrom(7.9, 8), 7.9);
    EXPECT_EQ(SlideshowLogic::startFrom(0, 0), 0);
}

// A run from 7.9 s of an 8 s slideshow, redrawn every 0.04 s: it writes the playhead once per
// frame number and stops at the first frame change at or past the end, 0.1 s later.
TEST(SlideshowLogic, ARunStopsAtTheFirstFrameChangePastTheEnd) {
    std::optional<long long> last;
    double stoppedAt = NAN;
    int writes = 0;
    // The tick limit ends the loop even if no step asks to stop; stoppedAt then stays NaN and the
    // check below fails instead of hanging.
    for (int tick = 0; tick < 20 && std::isnan(stoppedAt); ++tick) {
        const double t = 7.9 + tick * 0.04;
        const auto step = SlideshowLogic::step(t, last, 8);
        // Stored after the step, so that each step compares its time with the frame of the redraw
        // before it.
        last = SlideshowLogic::frameNumber(t);
        writes += step.write;
        if (step.stop) stoppedAt = t;
    }
    // The tolerance is one redraw of 0.04 s plus a little, since the stop can only fall on a tick.
    EXPECT_NEAR(stoppedAt - 7.9, 0.1, 0.041);
    EXPECT_LE(writes, 4);
}

// Wider sizes shrink in proportion, 1920 to 1280 and 1080 to 720; narrower ones are not enlarged.
// An empty size falls back to 1280 × 720.
TEST(SlideshowLogic, RenderSizeIsAtMost1280Wide) {
    EXPECT_EQ(SlideshowLogic::renderSize({1920, 1080}), QSize(1280, 720));
    EXPECT_EQ(SlideshowLogic::renderSize({720, 576}), QSize(720, 576));
    EXPECT_EQ(SlideshowLogic::renderSize({0, 0}), QSize(1280, 720));
}

// The factor is 10^(dB / 20), so -6 dB gives 0.501. Gains above 0 dB are capped at 1, and NaN
// counts as no change, not as silence.
TEST(PlayerVolume, GainInDecibelsNeverAboveFull) {
    EXPECT_DOUBLE_EQ(Player::volumeFor(6), 1.0);
    EXPECT_NEAR(Player::volumeFor(-6), 0.501, 0.001);
    EXPECT_DOUBLE_EQ(Player::volumeFor(0), 1.0);
    EXPECT_DOUBLE_EQ(Player::volumeFor(-INFINITY), 0.0);
    EXPECT_DOUBLE_EQ(Player::volumeFor(NAN), 1.0);
}

// For the 4:3 design the height is the limit: 918 available less the title bar of 28 is 890, and
// 890 · 4 / 3 + 144 rounds to 1331. For 16:9 the width is: 1336 + 144 = 1480.
TEST(PreviewLogic, WindowFitsThePictureToTheScreen) {
    const struct {
        Size design;
        std::optional<QSizeF> screen;
        double titleBar;
        QSize content;
    } cases[] = {
        {{1920, 1080}, QSizeF(1920, 1080), 28, {1480, 762}},
        {{768, 576}, QSizeF(1920, 1080), 28, {1331, 890}},
    };
    for (const auto& c : cases) EXPECT_EQ(PreviewLogic::content(c.design, c.screen, c.titleBar), c.content);
    EXPECT_EQ(PreviewLogic::available(std::nullopt), QSizeF(1080, 850));
    EXPECT_EQ(PreviewLogic::available(QSizeF(1920, 1080)), QSizeF(1336, 918));
}

TEST(PreviewLogic, SubtitlesAndThePopUpAccent) {
    EXPECT_NEAR(PreviewLogic::subtitleMargin(0.1, 1), 0.185, 1e-12);
    EXPECT_NEAR(PreviewLogic::subtitleMargin(0, 576), 0.085 * 576, 1e-9);
    EXPECT_NEAR(PreviewLogic::luminance(216 / 255.0, 57 / 255.0, 43 / 255.0), 0.352, 0.001);
    EXPECT_FALSE(PreviewLogic::lightAccent(216 / 255.0, 57 / 255.0, 43 / 255.0));
    EXPECT_TRUE(PreviewLogic::lightAccent(1, 0.83, 0.1));
}

// Letters act the same in either case. The Arabic digit three still counts as a number key, but
// with number 0, and a key without an action gives an empty result.
TEST(PreviewLogic, KeyTable) {
    using K = PreviewLogic::Key;
    const struct {
        int key;
        QString text;
        std::optional<K> action;
        int number;
    } cases[] = {
        {Qt::Key_Up, {}, K::up, 0},         {Qt::Key_Down, {}, K::down, 0},
        {Qt::Key_Left, {}, K::left, 0},     {Qt::Key_Right, {}, K::right, 0},
        {Qt::Key_Return, "\r", K::enter, 0}, {Qt::Key_Escape, "\x1b", K::menu, 0},
        {Qt::Key_Space, " ", K::pause, 0},  {Qt::Key_A, "a", K::audio, 0},
        {Qt::Key_A, "A", K::audio, 0},      {Qt::Key_S, "s", K::subtitle, 0},
        {Qt::Key_P, "P", K::popUp, 0},      {Qt::Key_Comma, ",", K::back, 0},
        {Qt::Key_Period, ".", K::forward, 0}, {Qt::Key_5, "5", K::number, 5},
        {Qt::Key_0, "0", K::number, 0},     {0, QStringLiteral("٣"), K::number, 0},
        {Qt::Key_X, "x", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto got = PreviewLogic::action(c.key, c.text);
        // Must stop the test on a mismatch, as both optionals are dereferenced below.
        ASSERT_EQ(got.has_value(), c.action.has_value()) << c.text.toStdString();
        if (!got) continue;
        EXPECT_EQ(got->key, *c.action) << c.text.toStdString();
        EXPECT_EQ(got->number, c.number) << c.text.toStdString();
    }
}

} // namespace
} // namespace tamber::ui
