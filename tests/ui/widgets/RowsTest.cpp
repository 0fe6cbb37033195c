/*
 * Covers the slider, volume and music rows, first their number rules as plain functions, then the
 * widgets that use them. The widgets are found through their accessible names and driven by
 * typing, moving or clicking. Each hands a new value to a callback, which here only records it, so
 * what a row shows changes only when the test sets it, as a real caller would.
 */
#include "ui/widgets/MusicRow.h"
#include "ui/widgets/RowsLogic.h"
#include "ui/widgets/SliderRow.h"
#include "ui/widgets/VolumeSlider.h"

#include "ui/bench/Controls.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavySlider.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace tamber::ui {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

// A number is rounded, halves away from zero, and kept within 0 to 100, so 7.5 gives 8 and 250
// gives 100. Infinity is refused like unreadable text instead of being cut to a bound. The locale
// decides the decimal sign.
TEST(RowsLogic, TypedNumbersAreRoundedAndKeptInTheRange) {
    struct Case {
        const char* typed;
        std::optional<double> stored;
    } cases[] = {{"250", 100}, {"-3", 0}, {"7.5", 8}, {"42", 42}, {"nan", std::nullopt},
                 {"inf", std::nullopt}, {"-inf", std::nullopt}, {"", std::nullopt}, {"ten", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(RowsLogic::typedValue(c.typed, QLocale::c(), 0, 100), c.stored) << c.typed;
    EXPECT_EQ(RowsLogic::typedValue("7,5", QLocale(QLocale::German), 0, 100), 8);
}

// Halves go away from zero on both sides, 42.5 to 43 and -2.5 to -3. NaN, infinity and a finite
// but huge 1e300 all show 0.
TEST(RowsLogic, TheFieldShowsAWholeNumber) {
    struct Case {
        double value;
        const char* shown;
    } cases[] = {{42.5, "43"}, {-2.5, "-3"}, {0.4, "0"}, {nan, "0"}, {inf, "0"}, {1e300, "0"}};
    for (const Case& c : cases) EXPECT_EQ(RowsLogic::sliderText(c.value, QLocale::c()), c.shown) << c.value;
    EXPECT_EQ(RowsLogic::sliderText(1234, QLocale(QLocale::German)), "1.234");
}

// The bounds lose their fraction towards zero, -4.7 to -4 and 12.9 to 12, and are not rounded.
TEST(RowsLogic, HelpNamesTheBoundsCutToWholeNumbers) {
    EXPECT_EQ(RowsLogic::sliderHelp("Size", 0, 100), "Click to type a size (0–100)");
    EXPECT_EQ(RowsLogic::sliderHelp("Gap", -4.7, 12.9), "Click to type a gap (-4–12)");
}

// The position is doubled, rounded and halved: -6.26 gives -12.52, then -13, then -6.5. A result
// of zero is stored as no level at all, and so is NaN; the text shows both as +0.0 dB.
TEST(RowsLogic, VolumeMovesInHalfDecibels) {
    struct Case {
        double position;
        std::optional<double> level;
    } cases[] = {{0.02, std::nullopt}, {-0.02, std::nullopt}, {-6.26, -6.5}, {3.74, 3.5}, {0.25, 0.5},
                 {12, 12}, {nan, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(RowsLogic::volumeLevel(c.position), c.level) << c.position;
    EXPECT_EQ(RowsLogic::volumeText(std::nullopt), "+0.0 dB");
    EXPECT_EQ(RowsLogic::volumeText(-6.5), "-6.5 dB");
    EXPECT_EQ(RowsLogic::volumeText(nan), "+0.0 dB");
    EXPECT_FALSE(RowsLogic::volumeLit(std::nullopt));
    EXPECT_FALSE(RowsLogic::volumeLit(0.0));
    EXPECT_TRUE(RowsLogic::volumeLit(3.5));
}

TEST(SliderRow, ATypedNumberIsStoredRoundedAndClamped) {
    std::vector<double> stored;
    SliderRow row({"Size", 0, 100, 1, {}, 30, true}, 42.5, [&](double v) { stored.push_back(v); });
    // Set before the value, so that the field's text and the typed "7.5" are read with a decimal
    // point on any machine.
    row.setLocale(QLocale::c());
    row.setValue(42.5);
    auto* field = uitest::control<QLineEdit>(&row, "Size", QAccessible::EditableText);
    EXPECT_EQ(field->text(), "43");
    EXPECT_GE(field->width(), SliderRow::narrowestField);
    EXPECT_EQ(field->toolTip(), "Click to type a size (0–100)");
    for (const char* typed : {"250", "-3", "7.5", "nan"}) {
        field->setText(typed);
        emit field->editingFinished();
    }
    // Four entries give three stored values, since "nan" never reaches the callback.
    EXPECT_EQ(stored, (std::vector<double>{100, 0, 8}));
    // "nan" left the value as the caller holds it.
    EXPECT_EQ(field->text(), "43");
}

TEST(SliderRow, AnUntypeableRowShowsItsTextInExactlyItsWidth) {
    SliderRow row({"Opacity", 0, 1, 0, "50 %", 30, false}, 0.5, {});
    // The fixed text gets exactly the 30 it was given, whereas the typeable row above may be wider
    // to keep its field usable.
    EXPECT_EQ(uitest::control(&row, "50 %", QAccessible::StaticText)->width(), 30);
    EXPECT_FALSE(uitest::shows(&row, "Opacity", QAccessible::EditableText));
}

TEST(VolumeSlider, SmallMovesLeaveTheLevelUnchanged) {
    std::vector<std::optional<double>> handed;
    VolumeSlider volume("Volume", std::nullopt, [&](std::optional<double> v) { handed.push_back(v); });
    const auto level = [&](const QString& said) { return uitest::control(&volume, said, QAccessible::StaticText); };
    QWidget* reset = uitest::control(&volume, "Reset", QAccessible::Button);
    EXPECT_EQ(level("+0.0 dB")->palette().color(QPalette::WindowText), secondaryText);
    EXPECT_FALSE(reset->isEnabled());
    // The slider runs from -24 to +12 dB, 36 in all, so -6.26 dB sits at 17.74 / 36.
    const double span = 36;
    for (double db : {0.02, -6.26, 3.74}) volume.slider()->setFraction((db + 24) / span);
    // Stops the test before the entries are read by index.
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0], std::nullopt);
    EXPECT_NEAR(handed[1].value_or(0), -6.5, 1e-9);
    EXPECT_NEAR(handed[2].value_or(0), 3.5, 1e-9);

    volume.setLevel(3.5);
    EXPECT_EQ(level("+3.5 dB")->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(reset->isEnabled());
    // Reset hands on no level, not 0.0, and does so exactly once: the fourth entry.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(handed.back(), std::nullopt);
    EXPECT_EQ(handed.size(), 4u);
}

TEST(MusicRow, WithoutAPathItShowsNoneAndNoNoneButton) {
    test::ScriptedPrompter prompter;
    std::vector<std::optional<std::string>> handed;
    MusicRow row(std::nullopt, "Choose the music", prompter, [&](auto p) { handed.push_back(p); });
    EXPECT_TRUE(uitest::shows(&row, "None", QAccessible::StaticText));
    EXPECT_FALSE(uitest::shows(&row, "No music", QAccessible::Button));

    // Only one answer is scripted, so the second click finds none and counts as a cancelled
    // dialog.
    prompter.choices.push_back({"/music/Song.mp3"});
    QWidget* choose = uitest::control(&row, "Choose music", QAccessible::Button);
    QTest::mouseClick(choose, Qt::LeftButton);
    QTest::mouseClick(choose, Qt::LeftButton);  // cancelled: nothing
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], "/music/Song.mp3");

    // The choice above was only handed on; the name and the button to remove it appear once the
    // path is set.
    row.setPath("/music/Song.mp3");
    EXPECT_TRUE(uitest::shows(&row, "Song.mp3", QAccessible::StaticText));
    EXPECT_EQ(uitest::control(&row, "No music", QAccessible::Button)->toolTip(), "No music (Undo brings it back)");
}

} // namespace
} // namespace tamber::ui
