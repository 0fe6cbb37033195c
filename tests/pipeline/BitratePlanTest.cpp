/*
 * Checks how BitratePlan turns a project into a video rate, a sound rate, a size in bytes and a
 * summary sentence. Most tests use videos that exist only as a duration, since the sums need
 * nothing else. The tests of copied videos and of rates shared by busyness make real clips with
 * ffmpeg and are skipped where it is not installed. Expected sizes are worked out again here from
 * the rates, so a change to the overhead or the fixed allowance must be made in both places.
 */
#include "pipeline/BitratePlan.h"

#include "pipeline/DiscKinds.h"
#include "encode/Busyness.h"
#include "encode/Passthrough.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tamber;

namespace {

// Leaves the video rate and the sound at their defaults, so the plan picks the rate itself unless
// a test sets videoBitrate.
Project disc(DiscFormat format, DiscSize size) {
    Project p;
    p.name = "Plan";
    p.format = format;
    p.discSize = size;
    return p;
}

// The default path names no file. A test gives a real path only where the plan has to look inside
// the clip.
MediaItem video(double seconds, const std::string& path = "/nowhere/v.mov") {
    MediaItem item;
    item.name = "V";
    item.path = path;
    item.info.duration = seconds;
    item.info.fps = 25;
    return item;
}

// A DVD-ready MPEG-2 clip at about the given video rate, which the copy decision keeps as it is.
std::string dvdClip(const test::TempDir& dir, const std::string& name, const std::string& rate) {
    const std::string out = (dir / name).string();
    auto r = test::run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=s=720x576:r=25:d=4",
                        "-f", "lavfi", "-i", "sine=r=48000:d=4", "-target", "pal-dvd", "-aspect", "4:3", "-ac", "2",
                        "-b:v", rate, out});
    // This does not stop the test, so a failed encode still returns its path; the caller's
    // assertion on the clip's facts ends the test then.
    EXPECT_EQ(r.status, 0) << r.err;
    return out;
}

} // namespace

// A rate set in the project is moved only when it leaves the format's range: on a DVD 500,000
// rises to 1,000,000 and 9,000,000 drops to 8,000,000. The ceiling can depend on the disc as well,
// as the two UHD sizes show with 118 and 98 Mb/s. A Video CD has one rate, whatever is asked.
TEST(BitratePlan, ProjectRateHeldBetweenFloorAndCeiling) {
    struct Case {
        DiscFormat format;
        DiscSize size;
        std::int64_t asked, planned;
    } cases[] = {
        {DiscFormat::dvd, DiscSize::dvd5, 500'000, 1'000'000},
        {DiscFormat::dvd, DiscSize::dvd5, 9'000'000, 8'000'000},
        {DiscFormat::dvd, DiscSize::dvd5, 5'000'000, 5'000'000},
        {DiscFormat::bluray, DiscSize::bd25, 1'000'000, 4'000'000},
        {DiscFormat::hdDVD, DiscSize::dvd9, 99'000'000, 15'000'000},
        {DiscFormat::uhdBluray, DiscSize::bd100, 999'000'000, 118'000'000},
        {DiscFormat::uhdBluray, DiscSize::bd66, 999'000'000, 98'000'000},
        {DiscFormat::vcd, DiscSize::cd80, 5'000'000, 1'150'000},
    };
    for (const Case& c : cases) {
        Project p = disc(c.format, c.size);
        p.videoBitrate = c.asked;
        p.media = {video(600)};
        EXPECT_EQ(BitratePlan(p).videoRate, c.planned) << c.format.rawValue() << " " << c.asked;
    }
}

// The sound rate follows the format and the chosen sound together. On a Video CD the choice of
// LPCM changes nothing: the rate stays 224,000.
TEST(BitratePlan, SoundRates) {
    struct Case {
        DiscFormat format;
        DiscSize size;
        AudioChoice audio;
        std::int64_t rate;
    } cases[] = {
        {DiscFormat::dvd, DiscSize::dvd5, AudioChoice::ac3, 192'000},
        {DiscFormat::dvd, DiscSize::dvd5, AudioChoice::lpcm, 1'536'000},
        {DiscFormat::bluray, DiscSize::bd25, AudioChoice::lpcm, 2'304'000},
        {DiscFormat::uhdBluray, DiscSize::bd66, AudioChoice::ac3, 448'000},
        {DiscFormat::vcd, DiscSize::cd74, AudioChoice::lpcm, 224'000},
    };
    for (const Case& c : cases) {
        Project p = disc(c.format, c.size);
        p.audio = c.audio;
        EXPECT_EQ(BitratePlan(p).audioRate, c.rate) << c.format.rawValue();
    }
}

TEST(BitratePlan, VideoCDAlwaysAtItsOwnRate) {
    Project p = disc(DiscFormat::vcd, DiscSize::cd80);
    MediaItem a = video(1200), b = video(1200);
    // Two sound tracks and a subtitle track on the first video only. Its size must still come out
    // as for a plain video: 1,374,000 × 1200 / 8 = 206,100,000 bytes.
    a.soundTracks.resize(2);
    a.subtitles.resize(1);
    p.media = {a, b};
    BitratePlan plan(p);
    EXPECT_EQ(plan.videoRate, 1'150'000);
    EXPECT_TRUE(plan.rates.empty());
    // No extra tracks, no multiplex overhead: exactly sound + picture + 4,000,000.
    EXPECT_EQ(plan.estimatedBytes, std::int64_t((224'000 + 1'150'000) * 2400.0 / 8 + 4'000'000));
    EXPECT_EQ(plan.bytes.at(a.id), std::int64_t((224'000 + 1'150'000) * 1200.0 / 8));
}

// With no video there is no length to spread the disc over, so the rate is the ceiling and the
// size is just the fixed 4,000,000 bytes.
TEST(BitratePlan, EmptyAndFullDVDs) {
    BitratePlan empty(disc(DiscFormat::dvd, DiscSize::dvd5));
    EXPECT_EQ(empty.videoRate, 8'000'000);
    EXPECT_TRUE(empty.fits);
    EXPECT_EQ(empty.estimatedBytes, 4'000'000);
    EXPECT_EQ(empty.summary, "0 min of video at 8000 kb/s video + 192 kb/s sound \u2248 4 MB of 4.7 GB");

    Project long_ = disc(DiscFormat::dvd, DiscSize::dvd5);
    // Six hours would need less than 2,000,000 b/s to fit, and a rate the plan chooses itself
    // stops there, above the 1,000,000 a project may ask for. The result is about 6.1 GB, so the
    // plan reports that it does not fit.
    long_.media = {video(6 * 3600)};
    BitratePlan full(long_);
    EXPECT_EQ(full.videoRate, 2'000'000);
    EXPECT_FALSE(full.fits);
    EXPECT_TRUE(full.summary.starts_with("360 min of video at 2000 kb/s video + 192 kb/s sound \u2248 "));
    EXPECT_TRUE(full.summary.ends_with(" of 4.7 GB. This does not fit: lower the bit rate, choose a bigger disc or remove Media."))
        << full.summary;

    // A length past anything the sums can hold is far too big for the disc, never "about nothing".
    Project absurd = disc(DiscFormat::dvd, DiscSize::dvd5);
    absurd.media = {video(1e300)};
    BitratePlan overflowing(absurd);
    EXPECT_FALSE(overflowing.fits);
    // The size is held at the largest 64-bit value. Converting a double beyond that range to an
    // integer is undefined in C++, so the sum has to be limited before the conversion.
    EXPECT_EQ(overflowing.estimatedBytes, std::numeric_limits<std::int64_t>::max());

    Project fourK = disc(DiscFormat::uhdBluray, DiscSize::bd100);
    fourK.media = {video(60)};
    EXPECT_EQ(BitratePlan(fourK).videoRate, 118'000'000);
}

// The summary's minutes are the disc's titles to the nearest minute, and never 0 once a title
// is on the disc however short it is.
TEST(BitratePlan, SummaryMinutesOfTheTitlesOnTheDisc) {
    // 89 s is 1.48 minutes and gives 1, 91 s is 1.52 and gives 2. 14 s would round to 0 but is
    // lifted to 1.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0 min"}, {14, "1 min"}, {89, "1 min"}, {91, "2 min"}, {372, "6 min"}, {6 * 3600, "360 min"}};
    for (const auto& [seconds, words] : cases) {
        Project p = disc(DiscFormat::dvd, DiscSize::dvd5);
        // The case of 0 seconds stands for a disc without any title, not for a title without
        // length.
        if (seconds > 0) p.media = {video(seconds)};
        EXPECT_TRUE(BitratePlan(p).summary.starts_with(words + " of video at ")) << seconds << ": " << BitratePlan(p).summary;
    }
}

TEST(BitratePlan, ExtraTracksAndTitleSizes) {
    Project p = disc(DiscFormat::dvd, DiscSize::dvd5);
    p.videoBitrate = 4'000'000;
    MediaItem a = video(1000);
    a.soundTracks.resize(1);
    a.subtitles.resize(2);
    p.media = {a};
    BitratePlan plan(p);
    // One extra sound track at 192,000 b/s and two subtitle tracks at 40,000 each come to 272,000
    // b/s. Over 1000 s with 3.5 % overhead that is about 35.2 MB on top of the 542.3 MB of the
    // picture and first sound.
    const double extra = 1.035 * (192'000 + 2 * 40'000) * 1000 / 8;
    EXPECT_EQ(plan.bytes.at(a.id), std::int64_t(1.035 * (192'000 + 4'000'000) * 1000 / 8 + extra));
    // Both sides are cut to whole bytes and compared exactly, so adding the floating-point terms
    // in another order can shift the result by one byte.
    EXPECT_EQ(plan.estimatedBytes, std::int64_t(extra + 1.035 * (192'000 + 4'000'000) * 1000 / 8 + 4'000'000));
}

TEST(BitratePlan, MenusTakeRoom) {
    Project p = disc(DiscFormat::dvd, DiscSize::dvd5);
    p.videoBitrate = 4'000'000;
    DiscMenu still, moving;
    moving.background = MenuBackground::video("/m.mov", 0, 60);
    // Longer than the 30 s that count, so the sum covers 31 s, not 46: 31 × 1,000,000 × 0.6 +
    // 4,000,000 = 22,600,000 bytes. The project's own 4,000,000 b/s plays no part in it.
    moving.loopLength = 45;
    p.menus = {still, moving};
    // 1 s for the still menu, 30 s at most for the moving one, at the ceiling, times 0.6.
    EXPECT_EQ(BitratePlan(p).estimatedBytes, std::int64_t(31 * 8'000'000 / 8 * 0.6 + 4'000'000));
}

TEST(BitratePlan, CopiesGivenUpHighestRateFirst) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    const std::string low = dvdClip(dir, "low.mpg", "3M"), high = dvdClip(dir, "high.mpg", "7M");
    auto lowFacts = Passthrough::facts(low), highFacts = Passthrough::facts(high);
    ASSERT_TRUE(lowFacts && highFacts);
    // The test rests on the two clips differing in rate, so this is made sure of before the plan
    // is asked which copy to give up.
    ASSERT_LT(lowFacts->videoBitRate, highFacts->videoBitRate);

    Project p = disc(DiscFormat::dvd, DiscSize::dvd5);
    // The clips are flagged 4:3, and the project is given the same shape.
    p.aspect = AspectRatio::standard;
    // The clips really last 4 seconds. The half hour set here is what the plan counts, which fills
    // the disc without long encodes.
    MediaItem a = video(1800, low), b = video(1800, high), encoded = video(7200);
    p.media = {a, b, encoded};
    // Each clip must qualify for copying on its own. A copy missing from the plan below is then a
    // matter of room and not of an unsuitable clip.
    ASSERT_TRUE(Passthrough::decide(a, p, kindFacts(p)).video) << Passthrough::decide(a, p, kindFacts(p)).reason;
    ASSERT_TRUE(Passthrough::decide(b, p, kindFacts(p)).video) << Passthrough::decide(b, p, kindFacts(p)).reason;

    // Two hours to encode beside an hour of copies: the faster copy makes room first.
    BitratePlan plan(p);
    EXPECT_TRUE(plan.copies.contains(a.id));
    EXPECT_FALSE(plan.copies.contains(b.id));
    EXPECT_EQ(plan.copies.at(a.id).videoBitRate, lowFacts->videoBitRate);
    EXPECT_NE(plan.summary.find(" (1 video kept at original quality, not re-encoded) \u2248 "), std::string::npos)
        << plan.summary;
    // A copied title is sized by its source's video rate instead of the rate planned for encoded
    // videos.
    EXPECT_EQ(plan.bytes.at(a.id), std::int64_t(1.035 * (192'000 + double(lowFacts->videoBitRate)) * 1800 / 8));

    // A project rate at least the source's keeps both copies, even on a disc they overfill.
    p.videoBitrate = 8'000'000;
    // The project holds copies of the items, so the change goes through p.media and not through
    // the local variable.
    p.media[2].info.duration = 6 * 3600;
    BitratePlan chosen(p);
    EXPECT_EQ(chosen.copies.size(), 2u);
    EXPECT_FALSE(chosen.fits);
    EXPECT_NE(chosen.summary.find(" (2 videos kept at original quality, not re-encoded) \u2248 "), std::string::npos);
}

// Videos that are encoded share the average rate by how busy their pictures are: the flat grey
// clip has to get less than the moving test pattern. Each share stays between 0.6 and 1.6 times
// the plan's video rate.
TEST(BitratePlan, RatesSharedByBusyness) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    auto clip = [&](const std::string& name, const std::string& source) {
        auto r = test::run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", source, "-c:v", "libx264",
                            "-preset", "ultrafast", (dir / name).string()});
        EXPECT_EQ(r.status, 0) << r.err;
        return (dir / name).string();
    };
    Project p = disc(DiscFormat::dvd, DiscSize::dvd5);
    MediaItem calm = video(3, clip("calm.mkv", "color=c=gray:s=320x240:r=25:d=3"));
    MediaItem busy = video(3, clip("busy.mkv", "testsrc2=s=320x240:r=25:d=3"));
    MediaItem show;
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow();
    // A slide of 9000 s fills the disc enough to pull the average below the ceiling; without that
    // there would be nothing to share. The slideshow itself gets no rate of its own, so two rates
    // are expected for three items.
    show.slideshow->slides = {Slide{UUID::random(), "/p.jpg", 9000, std::nullopt}};
    p.media = {calm};
    BitratePlan alone = BitratePlan::measured(p, nullptr);
    EXPECT_TRUE(alone.rates.empty()); // one encoded video shares with no one

    p.media = {calm, busy, show};
    BitratePlan plan = BitratePlan::measured(p, nullptr);
    ASSERT_EQ(plan.rates.size(), 2u);
    EXPECT_LT(plan.rates.at(calm.id), plan.rates.at(busy.id));
    EXPECT_GE(plan.rates.at(calm.id), plan.videoRate * 6 / 10);
    EXPECT_LE(plan.rates.at(busy.id), plan.videoRate * 16 / 10);
    EXPECT_EQ(plan.bytes.at(busy.id), std::int64_t(1.035 * (192'000 + double(plan.rates.at(busy.id))) * 3 / 8));

    // With the disc nearly empty the average is the ceiling, so nothing is shared, and videos
    // not measured before are not test-encoded for it.
    MediaItem fresh = video(3, clip("fresh.mkv", "testsrc=s=320x240:r=25:d=3"));
    p.media = {calm, busy, fresh};
    EXPECT_TRUE(BitratePlan::measured(p, nullptr).rates.empty());
    // The cache shows whether a test encode took place. It must be empty for the new clip, as
    // measuring it could not have changed the plan.
    EXPECT_FALSE(Busyness::cached(fresh).has_value());
}

// The comparison is of the returned pointers, so an equal project must get the very same plan
// object. The whole project is the key: a new name gives a new object though the rates in it are
// equal.
TEST(BitratePlan, MemoReturnsTheSamePlanForAnEqualProject) {
    Project p = disc(DiscFormat::dvd, DiscSize::dvd5);
    p.media = {video(600)};
    auto first = BitratePlan::current(p);
    Project equal = p;
    EXPECT_EQ(BitratePlan::current(equal), first);

    Project renamed = p;
    renamed.name = "Other";
    auto other = BitratePlan::current(renamed);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->videoRate, first->videoRate);
}
