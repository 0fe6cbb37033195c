// The theme's rules without a widget: gradient stops, section keys and the closed list, the
// slider's mapping, and colours into the project's record.
#include "ui/theme/Colors.h"
#include "ui/theme/ThemeLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tamber;
using namespace tamber::ui;

namespace {

// A NaN fails every ordered comparison, so it can slip through a plain clamp. The slider cases
// below use it to pin what the functions return instead.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

// The opacity at position t is 0.85 × (1 − t²(3 − 2t)). At stop 4, t is 0.25, so t² is 0.0625 and
// 3 − 2t is 2.5, which leaves 0.85 × 0.84375, about 0.717. At stop 8 exactly half is left.
TEST(themeLogic, EaseFallsAlongASmoothstep) {
    const QGradientStops stops = tamberEase(Qt::black, 0.85);
    // This has to be fatal, because the loops below index the stops up to 16.
    ASSERT_EQ(stops.size(), 17);
    for (int i = 0; i <= 16; ++i) EXPECT_DOUBLE_EQ(stops[i].first, i / 16.0) << i;
    const struct {
        int index;
        double opacity;
    } cases[] = {{0, 0.85}, {8, 0.425}, {16, 0}, {4, 0.85 * (1 - 0.0625 * 2.5)}};
    for (const auto& c : cases) {
        // QColor keeps its channels as 16-bit integers, so an opacity comes back slightly rounded
        // and needs a tolerance.
        EXPECT_NEAR(stops[c.index].second.alphaF(), c.opacity, 1e-4) << c.index;
        // rgb() leaves the alpha out, so this checks that the hue stays the same while only the
        // opacity falls.
        EXPECT_EQ(stops[c.index].second.rgb(), QColor(Qt::black).rgb()) << c.index;
    }
    for (int i = 1; i <= 16; ++i) EXPECT_LT(stops[i].second.alphaF(), stops[i - 1].second.alphaF()) << i;
}

// The key is the first piece between em dashes that is not blank, trimmed of white space.
// "Chapters — 3" therefore keeps the key "Chapters" when its count changes, and "— Notes" skips
// the blank piece before the dash.
TEST(themeLogic, SectionKeys) {
    const struct {
        const char* title;
        const char* key;
    } cases[] = {
        {"Chapters — 3", "Chapters"},
        {"— Notes", "Notes"},
        {"Inspector — Media", "Inspector"},
        {"  Audio\t", "Audio"},
        {"Tracks", "Tracks"},
        {"—", "—"},  // no piece: the whole title
        {"", ""},
        {"A — B — C", "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(sectionKey(QString::fromUtf8(c.title)), QString::fromUtf8(c.key)) << c.title;
}

// The closed sections are stored as one text with a key on each line. Toggling a listed key
// removes every copy of it, and toggling an unlisted key appends it, so the order of the others is
// kept.
TEST(themeLogic, ClosedSectionsToggle) {
    const struct {
        const char* stored;
        const char* key;
        const char* after;
    } clicks[] = {
        {"Chapters\nTracks", "Audio", "Chapters\nTracks\nAudio"},        // open: closes, appended last
        {"Chapters\nTracks\nAudio", "Chapters", "Tracks\nAudio"},        // closed: opens
        {"Chapters\nTracks\nChapters", "Chapters", "Tracks"},            // one click clears both copies
        {"\n\nTracks\n", "Audio", "Tracks\nAudio"},                      // empty lines carry no key
        {"Gone\nTracks", "Tracks", "Gone"},                              // other keys stay as they are
        {"", "Audio", "Audio"},
    };
    for (const auto& c : clicks)
        EXPECT_EQ(toggledSections(QString::fromUtf8(c.stored), QString::fromUtf8(c.key)), QString::fromUtf8(c.after))
            << c.stored << " / " << c.key;

    EXPECT_TRUE(sectionClosed(QStringLiteral("Chapters\nTracks"), QStringLiteral("Tracks")));
    // Keys are compared exactly, including upper and lower case.
    EXPECT_FALSE(sectionClosed(QStringLiteral("Chapters\nTracks"), QStringLiteral("tracks")));
}

// Three clicks cover both the odd and the even toggles. None of them may list the empty key or
// disturb the key already stored.
TEST(themeLogic, AnEmptyKeyNeverCloses) {
    QString list = QStringLiteral("Chapters");
    for (int click = 0; click < 3; ++click) {
        list = toggledSections(list, QString());
        EXPECT_FALSE(sectionClosed(list, QString())) << click;
        EXPECT_TRUE(sectionClosed(list, QStringLiteral("Chapters"))) << click;
    }
}

TEST(themeLogic, SliderPositionsToValues) {
    const struct {
        double x, width, lo, hi, step, value;
    } cases[] = {
        {107.5, 215, 0, 10, 1, 5},  {118.5, 215, 0, 10, 1, 6},   {5, 215, 0, 10, 1, 0},
        {210, 215, 0, 10, 1, 10},   {-40, 215, 0, 10, 1, 0},     {107.5, 215, 0, 10, 0, 5},
        {7, 16, 0, 1, 0, 0},        {9, 16, 0, 1, 0, 1},         {107.5, 215, 3, 3, 0, 3},
        {107.5, 215, -10, 10, 0.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(slider::valueAt(slider::fractionAt(c.x, c.width), c.lo, c.hi, c.step), c.value)
            << "x " << c.x << " width " << c.width << " step " << c.step;
}

// Steps are counted from lo, not from zero, and a half step rounds up. A fraction of 0.125 on 0…10
// is 1.25, or 2.5 steps of 0.5, so 3 steps and 1.5. The result is then held in the range: with
// step 4, 10 is 2.5 steps, rounded to 12 and cut back to 10. A fraction that is not a number gives
// lo.
TEST(themeLogic, SliderSnapsHalvesAwayFromZero) {
    const struct {
        double fraction, lo, hi, step, value;
    } cases[] = {
        {0.125, 0, 10, 0.5, 1.5},   // raw 1.25
        {0.375, 0, 10, 0.5, 4},     // raw 3.75
        {0.5, -1, 1, 0.5, 0},
        {0.4375, -2, 2, 0.5, 0},    // raw -0.25: 3.5 steps from lo, so 4
        {notANumber, 2, 8, 1, 2},
        {2, 2, 8, 1, 8},
        {1, 0, 10, 3, 9},           // the last step below the top
        {1, 0, 10, 4, 10},          // 12 would lie beyond the range
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(slider::valueAt(c.fraction, c.lo, c.hi, c.step), c.value) << c.fraction << " step " << c.step;
}

// Without a step, one increment on 0…1 is 0.05. The starting value is brought into the range
// before it moves, so 12 on 0…10 counts as 10 and goes down to 9, and a value that is not a number
// starts from lo.
TEST(themeLogic, SliderIncrements) {
    EXPECT_DOUBLE_EQ(slider::increment(0, 1, 0), 0.05);
    EXPECT_DOUBLE_EQ(slider::increment(0, 10, 1), 1);
    const struct {
        double value, lo, hi, step;
        int direction;
        double after;
    } cases[] = {
        {0.5, 0, 1, 0, +1, 0.55}, {1, 0, 1, 0, +1, 1},   {0, 0, 1, 0, -1, 0},     {5, 0, 10, 1, +1, 6},
        {5, 0, 10, 1, -1, 4},     {3, 3, 3, 0, +1, 3},   {notANumber, 0, 10, 1, +1, 1},  {12, 0, 10, 1, -1, 9},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(slider::adjusted(c.value, c.lo, c.hi, c.step, c.direction), c.after, 1e-12)
            << c.value << " by " << c.direction;
}

// The knob is held on the track, but the spoken text keeps a finite value as it is: 12 on 0…10
// sits at the end, 200, and is read as "12.00". Infinities are read as the nearer end of the range
// and NaN as lo. A range of no length puts the knob at 0 instead of dividing by zero.
TEST(themeLogic, SliderKnobAndAccessibleValue) {
    const struct {
        double width, value, lo, hi, offset;
        const char* spoken;
    } cases[] = {
        {215, 5, 0, 10, 100, "5.00"},  {215, notANumber, 0, 10, 0, "0.00"},   {215, notANumber, 2, 10, 0, "2.00"},
        {215, infinity, 0, 10, 200, "10.00"}, {215, -infinity, 0, 10, 0, "0.00"}, {215, 12, 0, 10, 200, "12.00"},
        {16, 0.7, 0, 1, 0.7, "0.70"},  {10, 1, 0, 1, 1, "1.00"},       {215, 4, 4, 4, 0, "4.00"},
        {215, 1.0 / 3, 0, 1, 200.0 / 3, "0.33"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(slider::knobOffset(c.width, c.value, c.lo, c.hi), c.offset) << c.value;
        EXPECT_EQ(slider::accessibleValue(c.value, c.lo, c.hi).toStdString(), c.spoken) << c.value;
    }
    // The track is the width less 15 and at least 1, so a very narrow slider never makes the
    // mapping divide by zero or by a negative length.
    EXPECT_DOUBLE_EQ(slider::trackLength(215), 200);
    EXPECT_DOUBLE_EQ(slider::trackLength(16), 1);
    EXPECT_DOUBLE_EQ(slider::trackLength(3), 1);
}

TEST(themeLogic, ColoursIntoTheProjectRecord) {
    const RGBA red = rgba(tamberRed);
    EXPECT_NEAR(red.r, 216 / 255.0, 1e-4);
    EXPECT_NEAR(red.g, 57 / 255.0, 1e-4);
    EXPECT_NEAR(red.b, 43 / 255.0, 1e-4);
    EXPECT_EQ(red.a, 1);
    const RGBA half = rgba(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_NEAR(half.r, 0.25, 1e-4);
    EXPECT_NEAR(half.g, 0.5, 1e-4);
    EXPECT_NEAR(half.b, 0.75, 1e-4);
    EXPECT_NEAR(half.a, 0.5, 1e-4);
    // A colour given in another model comes back as its sRGB components.
    const RGBA fromHsv = rgba(QColor::fromHsvF(1.0f / 3, 1, 1));
    // A hue of one third is 120 degrees, which is pure green.
    EXPECT_NEAR(fromHsv.r, 0, 1e-4);
    EXPECT_NEAR(fromHsv.g, 1, 1e-4);
    EXPECT_NEAR(fromHsv.b, 0, 1e-4);
    // An invalid colour has black components in Qt, so opaque white has to come from a case of its
    // own.
    EXPECT_EQ(rgba(QColor()), (RGBA{1, 1, 1, 1}));
}

TEST(themeLogic, NamedColours) {
    const struct {
        QColor colour;
        QColor expected;
    } cases[] = {
        {tamberBlue, {47, 111, 237}},  {tamberRed, {216, 57, 43}},  {tamberNavy, {20, 33, 64}},
        {tamberNavyEdge, {43, 66, 122}}, {tamberPanel, {33, 33, 33}}, {tamberEdge, {71, 71, 71}},
        {tamberWindow, {20, 20, 20}},  {tamberTopBar, {8, 8, 8}},    {tamberTitleBar, {43, 43, 43}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.colour.rgba(), c.expected.rgba()) << c.expected.name().toStdString();
    // The expected value is narrowed to float first, because redF() gives a float under Qt 6 and
    // 216 / 255 has no exact binary form.
    EXPECT_DOUBLE_EQ(double(tamberRed.redF()), double(float(216 / 255.0)));
}
