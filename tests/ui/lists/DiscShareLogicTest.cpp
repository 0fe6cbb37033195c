// The disc-share line's texts and bar, from plain figures.
#include "ui/models/DiscShareLogic.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tamber::ui {
namespace {

// The capacity as a double, since shares are worked out by division.
const double dvd5 = double(DiscSize(DiscSize::dvd5).bytes());

// Without a fix the problem belongs to no item in particular.
CheckItem problem(const std::string& text, bool error = false, std::optional<CheckItem::Fix> fix = std::nullopt) {
    CheckItem item;
    item.text = text;
    item.error = error;
    item.fix = fix;
    return item;
}

// The bar is the share of 46, kept between 2 and 46. A share of 1% would give 0.46 and is raised
// to 2; 0.256 gives 11.776; 1.2 is cut to 46 while the text still says 120%. Sizes are rounded but
// never below 1 MB, even for nothing. 30 MB is about 0.6% and reads "<1%", so that case is chosen
// before rounding could make it 1%.
TEST(DiscShareLogicTest, SizeAndShareTexts) {
    struct Case {
        double bytes;
        std::string text;
        double bar;
    };
    const double nothing = 0;
    const Case cases[] = {
        {47'003'730, "47 MB \u00b7 1% of the disc", 2},
        {30'000'000, "30 MB \u00b7 <1% of the disc", 2},
        {500'000, "1 MB \u00b7 <1% of the disc", 2},
        {1'260'000'000, "1.3 GB \u00b7 27% of the disc", 1'260'000'000 / dvd5 * 46},
        {0.256 * dvd5, "1.2 GB \u00b7 26% of the disc", 0.256 * 46},
        {1.2 * dvd5, "5.6 GB \u00b7 120% of the disc", 46},
        {nothing, "1 MB \u00b7 <1% of the disc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto line = DiscShareLogic::line(c.bytes, dvd5, true, std::nullopt, false, {});
        ASSERT_TRUE(line.share);
        EXPECT_EQ(line.text, c.text);
        EXPECT_NEAR(line.bar, c.bar, 1e-9);
        EXPECT_EQ(line.help, "About how much of the disc this takes.");
        EXPECT_FALSE(line.red);
    }
}

TEST(DiscShareLogicTest, RateAndCopyChooseTheHelp) {
    // A bit rate of 5,600,000 adds "5.6 Mb/s" and explains how bits are shared. A copied picture
    // has no rate to show, and its help says so instead.
    const auto rated = DiscShareLogic::line(47'003'730, dvd5, true, 5'600'000, false, {});
    EXPECT_EQ(rated.text, "47 MB \u00b7 1% of the disc \u00b7 5.6 Mb/s");
    EXPECT_EQ(rated.help, "The disc's bits are shared by how busy each video is: this one is encoded at this bit rate.");
    const auto copied = DiscShareLogic::line(47'003'730, dvd5, true, std::nullopt, true, {});
    EXPECT_EQ(copied.text, "47 MB \u00b7 1% of the disc");
    EXPECT_EQ(copied.help, "Its picture is copied as it is (not re-encoded).");
    // The third argument tells whether everything fits the disc; false turns the line red.
    const auto full = DiscShareLogic::line(47'003'730, dvd5, false, std::nullopt, false, {});
    EXPECT_TRUE(full.red);
}

TEST(DiscShareLogicTest, ProblemsPickTheIconAndListTheirTexts) {
    const CheckItem warning = problem("Too quiet.");
    const CheckItem error = problem("The file is missing.", true);
    // With no size there is no share, but the problems still show. One error is enough for the
    // error icon even when a warning comes first, and the texts keep the order they were given in.
    const auto both = DiscShareLogic::line(std::nullopt, dvd5, true, std::nullopt, false, {warning, error});
    EXPECT_FALSE(both.share);
    EXPECT_EQ(both.icon, DiscShareLogic::ProblemIcon::error);
    EXPECT_EQ(both.problems, "Too quiet.\nThe file is missing.");
    const auto warned = DiscShareLogic::line(std::nullopt, dvd5, true, std::nullopt, false, {warning});
    EXPECT_EQ(warned.icon, DiscShareLogic::ProblemIcon::warning);
    const auto quiet = DiscShareLogic::line(std::nullopt, dvd5, true, std::nullopt, false, {});
    EXPECT_EQ(quiet.icon, DiscShareLogic::ProblemIcon::none);
    EXPECT_TRUE(quiet.text.empty());
}

// A share that isn't finite can't be turned into a percentage or a bar width. The last pair is the
// subtle one: both figures are finite and positive, but 1e300 divided by 1e-300 overflows to
// infinity, so checking the inputs alone would not be enough.
TEST(DiscShareLogicTest, FiguresThatAreNoNumbersShowNoShare) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [bytes, capacity] : {std::pair{nan, dvd5}, {inf, dvd5}, {-inf, dvd5}, {1e6, 0.0}, {1e6, nan}, {1e300, 1e-300}}) {
        SCOPED_TRACE(::testing::Message() << bytes << " of " << capacity);
        const auto line = DiscShareLogic::line(bytes, capacity, true, std::nullopt, false, {});
        EXPECT_FALSE(line.share);
        EXPECT_TRUE(line.text.empty());
    }
}

// This form of line() takes the size from the plan and picks the problems whose fix points at the
// item. One for another item and one without a fix are both left out. An unused item shows no
// share although the plan has bytes for it, and without a plan there is no figure to show.
TEST(DiscShareLogicTest, OnlyTheItemsOwnProblemsAndOnlyWhenUsed) {
    MediaItem item;
    BitratePlan plan{Project{}};
    plan.bytes[item.id] = 47'003'730;
    plan.fits = true;
    const CheckItem mine = problem("Mine.", false, CheckItem::Fix::media(item.id));
    const CheckItem other = problem("Other.", false, CheckItem::Fix::media(UUID::random()));
    const CheckItem general = problem("General.");
    const auto used = DiscShareLogic::line(item, true, DiscSize::dvd5, &plan, {other, mine, general});
    EXPECT_TRUE(used.share);
    EXPECT_EQ(used.problems, "Mine.");
    EXPECT_FALSE(DiscShareLogic::line(item, false, DiscSize::dvd5, &plan, {}).share);
    EXPECT_FALSE(DiscShareLogic::line(item, true, DiscSize::dvd5, nullptr, {}).share);
}

} // namespace
} // namespace tamber::ui
