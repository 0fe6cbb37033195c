/*
 * Feeds hand-written stream facts to Passthrough::decide and checks which titles are copied to the
 * disc and which are encoded, with the exact reason text. Three builders give facts that pass the
 * DVD, Blu-ray and 4K rules; a table then alters them row by row and states the expected reason.
 * The other flags of a decision are worked out from that reason, so a row needs no further
 * columns. Two smaller tests cover a title with no facts and the peak rate a DVD leaves for the
 * picture. No media file is opened, so the tests need no tools.
 */
#include "pipeline/DiscKinds.h"
#include "encode/Passthrough.h"

#include "EncodeFixtures.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tamber;
using test::after;
using test::disc;

namespace {

// The path names no real file, so whatever decide learns about the streams has to come from the
// facts it is handed. The length of 30 s matters to the trimmed rows: an in point of 5 or an out
// point of 20 falls inside it.
MediaItem title() {
    MediaItem item;
    item.path = "/nowhere/title.mpg";
    item.info.duration = 30;
    item.info.fps = 25;
    return item;
}

// Adds a stereo AC-3 track that can be copied unchanged to each of the discs used with it. It
// works on its own copy, so the builders can end with it and a row can spoil one sound field
// without touching the picture.
StreamFacts withSound(StreamFacts f) {
    f.audioCodec = "ac3";
    f.audioRate = 48000;
    f.audioChannels = 2;
    f.audioBitRate = 192000;
    return f;
}

// Meets the DVD rules with little to spare in places. The buffer of 1'835'008 bits is 112 units of
// 16'384 and is the largest accepted, as a row with one bit more is refused. Key frames 0.48 s
// apart are 12 frames at 25 fps.
StreamFacts dvdFacts() {
    StreamFacts f;
    f.codec = "mpeg2video";
    f.profile = "Main";
    f.width = 720;
    f.height = 576;
    f.fps = 25;
    f.dar = 16.0 / 9;
    f.pixFmt = "yuv420p";
    f.videoBitRate = 6'000'000;
    f.maxGOP = 0.48;
    f.vbvBits = 1'835'008;
    return withSound(f);
}

// Interlaced with the top field first on purpose: a 25 fps disc refuses progressive 1080p, so a
// progressive base could not serve as the passing case. Level 41 stands for 4.1.
StreamFacts blurayFacts() {
    StreamFacts f;
    f.codec = "h264";
    f.profile = "High";
    f.level = 41;
    f.width = 1920;
    f.height = 1080;
    f.fps = 25;
    f.dar = 16.0 / 9;
    f.fieldOrder = "tt";
    f.progressive = false;
    f.pixFmt = "yuv420p";
    f.videoBitRate = 20'000'000;
    f.maxGOP = 1.0;
    return withSound(f);
}

// HEVC counts levels in thirtieths, so 153 is 5.1 and the 150 used in a row below is 5.0. The
// progressive flag keeps its default, which has to be true for the unchanged facts to pass.
StreamFacts uhdFacts() {
    StreamFacts f;
    f.codec = "hevc";
    f.profile = "Main 10";
    f.level = 153;
    f.width = 3840;
    f.height = 2160;
    f.fps = 25;
    f.dar = 16.0 / 9;
    f.pixFmt = "yuv420p10le";
    f.videoBitRate = 50'000'000;
    f.maxGOP = 1.0;
    return withSound(f);
}

// One row of the table. The reason is both the expected text and the key from which the expected
// copy flags follow, so a new wording for a copied title must also be added to the test's loop. An
// empty change leaves the facts as built.
struct Case {
    const char* reason;
    Project project;
    StreamFacts facts;
    std::function<void(StreamFacts&, MediaItem&, Project&)> change;
};

} // namespace

// Rows start from passing facts and disturb what one rule looks at, so the reason shows which rule
// fired. Limits are tested one step beyond: 38'000'001 bit/s is refused on Blu-ray, 15'000'001 on
// HD DVD and 8'000'001 on DVD. An unknown rate of 0 is refused as well.
TEST(PassthroughDecide, EveryRule) {
    using F = StreamFacts;
    using I = MediaItem;
    using P = Project;
    Project dvd = disc(DiscFormat::dvd);
    Project bd = disc(DiscFormat::bluray);
    Project hdDVD = disc(DiscFormat::hdDVD);
    Project uhd = disc(DiscFormat::uhdBluray);
    // Some rows guard against refusing too much: a rotation of -360 is upright again, and an empty
    // MPEG-2 profile is accepted. The 4K limit depends on the disc size: 72'000'001 bit/s is too
    // high on the default size, while 118'000'000 is copied on a bd100.
    const Case cases[] = {
        {"slideshow (drawn for the disc)", dvd, dvdFacts(), [](F&, I& i, P&) { i.kind = MediaKind::slideshow; }},
        {"Video CD (always encoded to its fixed format)", disc(DiscFormat::vcd), dvdFacts(), nullptr},
        {"29.970 fps (the disc needs 25.000)", dvd, dvdFacts(), [](F& f, I&, P&) { f.fps = 30000.0 / 1001; }},
        {"variable frame rate (made steady for the disc)", dvd, dvdFacts(), [](F& f, I&, P&) { f.constantRate = false; }},
        {"recorded sideways (turned upright for the disc)", dvd, dvdFacts(), [](F& f, I&, P&) { f.rotation = 90; }},
        {"copied as it is", dvd, dvdFacts(), [](F& f, I&, P&) { f.rotation = -360; }},
        {"HDR (tone mapped to standard range for the disc)", bd, blurayFacts(), [](F& f, I&, P&) { f.transfer = "arib-std-b67"; }},
        {"HDR (encoded as HDR10 for the disc)", uhd, uhdFacts(), [](F& f, I&, P&) { f.transfer = "smpte2084"; }},
        // HD Blu-ray and HD DVD
        {"the disc is set to MPEG-2", bd, blurayFacts(), [](F&, I&, P& p) { p.hdCodec = HDCodec::mpeg2; }},
        {"HEVC (the disc uses H.264)", bd, blurayFacts(), [](F& f, I&, P&) { f.codec = "hevc"; }},
        {"H.264 Baseline level 4.1 (needs High \u2264 4.1)", bd, blurayFacts(), [](F& f, I&, P&) { f.profile = "Baseline"; }},
        {"H.264 High level 0.0 (needs High \u2264 4.1)", bd, blurayFacts(), [](F& f, I&, P&) { f.level = 0; }},
        {"H.264 High level 5.1 (needs High \u2264 4.1)", bd, blurayFacts(), [](F& f, I&, P&) { f.level = 51; }},
        {"1440\u00D71080 (the disc is 1920\u00D71080)", bd, blurayFacts(), [](F& f, I&, P&) { f.width = 1440; }},
        {"picture shape is not 16:9 (non-square pixels)", bd, blurayFacts(), [](F& f, I&, P&) { f.dar = 4.0 / 3; }},
        {"progressive 1080p (the disc carries 25p as 1080i, PsF)", bd, blurayFacts(),
         [](F& f, I&, P&) { f.fieldOrder = "progressive"; f.progressive = true; }},
        {"bottom field first (the disc is top field first)", bd, blurayFacts(), [](F& f, I&, P&) { f.fieldOrder = "bb"; }},
        {"trimmed 1080i: re-encoded whole", bd, blurayFacts(), [](F&, I& i, P&) { i.inPoint = 5; }},
        {"interlaced (the disc is progressive)", bd, blurayFacts(), [](F&, I&, P& p) { p.hdProgressive = true; }},
        {"colour format yuv422p", bd, blurayFacts(), [](F& f, I&, P&) { f.pixFmt = "yuv422p"; }},
        {"bit rate too high for the disc", bd, blurayFacts(), [](F& f, I&, P&) { f.videoBitRate = 38'000'001; }},
        {"bit rate too high for the disc", hdDVD, blurayFacts(), [](F& f, I&, P&) { f.videoBitRate = 15'000'001; }},
        {"bit rate too high for the disc", bd, blurayFacts(), [](F& f, I&, P&) { f.videoBitRate = 0; }},
        {"key frames more than a second apart", bd, blurayFacts(), [](F& f, I&, P&) { f.maxGOP = 1.06; }},
        {"copied as it is", bd, blurayFacts(), nullptr},
        // DVD
        {"uncompressed sound tracks need room the copied picture uses", dvd, dvdFacts(),
         [](F&, I& i, P& p) { p.audio = AudioChoice::lpcm; i.soundTracks.push_back({}); }},
        {"H264 (DVD needs MPEG-2)", dvd, dvdFacts(), [](F& f, I&, P&) { f.codec = "h264"; }},
        {"704\u00D7576 (DVD needs 720\u00D7576)", dvd, dvdFacts(), [](F& f, I&, P&) { f.width = 704; }},
        {"picture shape differs from the disc's 16:9", dvd, dvdFacts(), [](F& f, I&, P&) { f.dar = 4.0 / 3; }},
        {"picture shape differs from the disc's 4:3", dvd, dvdFacts(), [](F&, I&, P& p) { p.aspect = AspectRatio::standard; }},
        {"colour format yuv422p", dvd, dvdFacts(), [](F& f, I&, P&) { f.pixFmt = "yuv422p"; }},
        {"MPEG-2 4:2:2 profile", dvd, dvdFacts(), [](F& f, I&, P&) { f.profile = "4:2:2"; }},
        {"copied as it is", dvd, dvdFacts(), [](F& f, I&, P&) { f.profile = ""; }},
        {"bit rate too high for DVD", dvd, dvdFacts(), [](F& f, I&, P&) { f.videoBitRate = 8'000'001; }},
        {"key frames too far apart for DVD", dvd, dvdFacts(), [](F& f, I&, P&) { f.maxGOP = 0.63; }},
        {"not every GOP starts with a sequence header", dvd, dvdFacts(), [](F& f, I&, P&) { f.headerEveryGOP = false; }},
        {"made for a bigger player buffer than DVD's", dvd, dvdFacts(), [](F& f, I&, P&) { f.vbvBits = 0; }},
        {"made for a bigger player buffer than DVD's", dvd, dvdFacts(), [](F& f, I&, P&) { f.vbvBits = 1'835'009; }},
        {"peaks at 9.8 Mb/s, too high beside 1 sound track for DVD's 10.08 Mb/s", dvd, dvdFacts(),
         [](F& f, I&, P&) { f.peakBitRate = 9'800'000; }},
        // 4K Blu-ray
        {"H264 (4K Blu-ray needs HEVC)", uhd, uhdFacts(), [](F& f, I&, P&) { f.codec = "h264"; }},
        {"1920\u00D71080 (needs 3840\u00D72160)", uhd, uhdFacts(), [](F& f, I&, P&) { f.width = 1920; f.height = 1080; }},
        {"picture shape is not 16:9 (non-square pixels)", uhd, uhdFacts(), [](F& f, I&, P&) { f.dar = 2.0; }},
        {"interlaced (the disc is progressive)", uhd, uhdFacts(), [](F& f, I&, P&) { f.progressive = false; }},
        {"HEVC Main level 5.0 (needs Main 10 \u2264 5.1)", uhd, uhdFacts(), [](F& f, I&, P&) { f.profile = "Main"; f.level = 150; }},
        {"colour format yuv420p (needs 10-bit)", uhd, uhdFacts(), [](F& f, I&, P&) { f.pixFmt = "yuv420p"; }},
        {"bit rate too high for the disc", uhd, uhdFacts(), [](F& f, I&, P&) { f.videoBitRate = 72'000'001; }},
        {"copied as it is", uhd, uhdFacts(), [](F& f, I&, P& p) { p.discSize = DiscSize::bd100; f.videoBitRate = 118'000'000; }},
        {"key frames more than a second apart", uhd, uhdFacts(), [](F& f, I&, P&) { f.maxGOP = 99; }},
        // Copies
        {"picture copied, sound converted", dvd, dvdFacts(), [](F& f, I&, P&) { f.audioChannels = 6; }},
        {"picture copied, sound converted", dvd, dvdFacts(), [](F& f, I&, P&) { f.audioRate = 44100; }},
        {"picture copied, sound converted", dvd, dvdFacts(), [](F& f, I&, P&) { f.audioBitRate = 448'001; }},
        {"picture copied, sound converted", dvd, dvdFacts(),
         [](F& f, I&, P& p) { p.audio = AudioChoice::lpcm; f.videoBitRate = 4'000'000; }},
        {"trimmed: the picture is copied and only the cuts are encoded", dvd, dvdFacts(), [](F&, I& i, P&) { i.outPoint = 20; }},
    };
    for (const Case& c : cases) {
        // The table is const and its rows share the same base discs, so the change is made to
        // copies. The checks below also need the changed facts, not the row's own.
        Project project = c.project;
        StreamFacts facts = c.facts;
        MediaItem item = title();
        // Calling an empty std::function throws, hence the test before it.
        if (c.change) c.change(facts, item, project);
        // The disc's facts are taken after the change, because a row may alter the project itself,
        // as the bd100 row does.
        auto decision = Passthrough::decide(item, project, kindFacts(project), facts);
        EXPECT_EQ(decision.reason, c.reason);
        // Made a std::string so that == compares the text; on two char pointers it would compare
        // addresses.
        std::string reason = c.reason;
        bool copied = reason == "copied as it is" || reason == "picture copied, sound converted" ||
                      reason.starts_with("trimmed: the picture is copied");
        EXPECT_EQ(decision.video, copied) << c.reason;
        // A copied picture reports the rate of its source, 118'000'000 in the bd100 row, and a
        // refused one reports 0.
        EXPECT_EQ(decision.videoBitRate, copied ? facts.videoBitRate : 0) << c.reason;
        // Sound can be converted while the picture is copied, but it is not copied beside an
        // encoded picture. A trimmed DVD title keeps both.
        EXPECT_EQ(decision.audio, copied && reason != "picture copied, sound converted") << c.reason;
    }
}

// Called without facts for a path that was not probed, decide neither guesses nor fails: it
// answers with a reason of its own, which can be told apart from a refusal.
TEST(PassthroughDecide, WithoutFactsNothingIsChecked) {
    auto decision = Passthrough::decide(title(), disc(DiscFormat::dvd), kindFacts(disc(DiscFormat::dvd)));
    EXPECT_EQ(decision, (Passthrough::Decision{false, false, "not checked yet", 0}));
}

// The picture's peak and the sound have to fit together in 9'777'600 bit/s, which is 97 % of DVD's
// 10.08 Mb/s. An empty result means that they fit.
TEST(PassthroughDecide, DVDPeak) {
    Project dvd = disc(DiscFormat::dvd);
    MediaItem item = title();
    StreamFacts f = dvdFacts();
    f.videoBitRate = 6'000'000;
    // Exactly at the limit: 9'777'600 less one track of 192'000 leaves 9'585'600. One bit more is
    // refused, and the message rounds it to 9.6 Mb/s.
    f.peakBitRate = 9'777'600 - 192'000;
    EXPECT_FALSE(Passthrough::dvdPeakProblem(f, item, dvd));
    f.peakBitRate += 1;
    EXPECT_EQ(Passthrough::dvdPeakProblem(f, item, dvd), "peaks at 9.6 Mb/s, too high beside 1 sound track for DVD's 10.08 Mb/s");

    f.peakBitRate = 0;  // taken as one and a half times the average
    f.videoBitRate = 6'200'000;
    // Two added tracks and the title's own make the three in the message. The estimated peak is
    // 6.2 × 1.5 = 9.3 Mb/s, which would pass beside a single track of 192 kb/s, so the added
    // streams must be what tips it.
    item.soundTracks.resize(2);
    item.subtitles.resize(1);
    EXPECT_EQ(Passthrough::dvdPeakProblem(f, item, dvd), "peaks at 9.3 Mb/s, too high beside 3 sound tracks for DVD's 10.08 Mb/s");
}
