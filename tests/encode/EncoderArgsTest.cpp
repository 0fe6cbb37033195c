/*
 * Pins down the ffmpeg arguments that Encoder::codecArgs chooses for DVD, Video CD, Blu-ray, HD
 * DVD and Ultra HD Blu-ray. A test builds a project with disc(), passes it with its kindFacts, a
 * bit rate and a description of the title or still, then looks up values by the flag before them.
 * Several tests go on changing the same project, so a setting made for one check still holds in
 * the checks below it.
 */
#include "encode/EncoderArgs.h"

#include "EncodeFixtures.h"
#include "pipeline/DiscKinds.h"

#include <gtest/gtest.h>

using namespace tamber;
using test::after;
using test::disc;

namespace {

using Args = std::vector<std::string>;

// Compares whole arguments, so text that is merely part of a longer argument, such as one key
// inside an -x264-params list, is not found.
bool has(const Args& args, const std::string& text) {
    return std::find(args.begin(), args.end(), text) != args.end();
}

} // namespace

TEST(EncoderArgs, DVDRates) {
    // The first two rows have a peak of one and a half times the rate: 4,000,000 gives 6,000,000.
    // With LPCM both numbers come down to 8,000,000 although 9,500,000 was asked for.
    struct Case {
        std::int64_t rate;
        AudioChoice audio;
        const char* video;
        const char* peak;
    } cases[] = {
        {6'000'000, AudioChoice::ac3, "6000000", "9000000"},
        {4'000'000, AudioChoice::ac3, "4000000", "6000000"},
        {9'500'000, AudioChoice::lpcm, "8000000", "8000000"},
    };
    for (const Case& c : cases) {
        Project p = disc(DiscFormat::dvd);
        p.audio = c.audio;
        Args args = Encoder::codecArgs(p, kindFacts(p), c.rate, {.chapters = {0}, .duration = 10});
        EXPECT_EQ(after(args, "-b:v"), c.video) << c.rate;
        EXPECT_EQ(after(args, "-maxrate"), c.peak) << c.rate;
    }
}

TEST(EncoderArgs, DVDTitleAndMenu) {
    Project p = disc(DiscFormat::dvd);
    p.aspect = AspectRatio::standard;
    // The last run is closed by the duration. A run takes as many whole 0.4 s steps as fit,
    // stretched to fill it: 3 / 0.4 = 7.5 gives 7 steps of 3 / 7 = 0.428571429 s.
    Args title = Encoder::codecArgs(p, kindFacts(p), 6'000'000, {.chapters = {0, 3.0, 7.5}, .duration = 10});
    EXPECT_EQ(after(title, "-g"), "18");
    EXPECT_EQ(after(title, "-bf"), "2");
    EXPECT_EQ(after(title, "-aspect"), "4:3");
    EXPECT_EQ(after(title, "-c:a"), "ac3");
    EXPECT_EQ(after(title, "-b:a"), "192000");
    EXPECT_EQ(after(title, "-f"), "dvd");
    // Three runs of key frames: 0 to 3 s in 7 steps, 3 to 7.5 s in 11, 7.5 to 10 s in 6.
    std::string keys = after(title, "-force_key_frames");
    EXPECT_EQ(keys.substr(0, 8), "expr:gt(");
    // A term counts the marks of its run reached by time t. Before the run, clip holds the count
    // at 0; after it, the upper bound stops the count. The added 0.001 lets a frame stamped up to
    // a millisecond short of its mark count as on it.
    EXPECT_NE(keys.find("clip(floor((t-0.000000+0.001)/0.428571429)+1,0,7)"), std::string::npos) << keys;
    EXPECT_NE(keys.find("clip(floor((t-3.000000+0.001)/0.409090909)+1,0,11)"), std::string::npos) << keys;
    EXPECT_NE(keys.find("clip(floor((t-7.500000+0.001)/0.416666667)+1,0,6)"), std::string::npos) << keys;
    EXPECT_EQ(after(title, "-color_primaries"), "bt470bg");

    Args menu = Encoder::codecArgs(p, kindFacts(p), 8'000'000, {.still = true});
    EXPECT_EQ(after(menu, "-g"), "12");
    EXPECT_EQ(after(menu, "-bf"), "0");
    EXPECT_FALSE(has(menu, "-force_key_frames"));

    p.standard = TVStandard::ntsc;
    p.audio = AudioChoice::lpcm;
    Args ntsc = Encoder::codecArgs(p, kindFacts(p), 6'000'000, {.duration = 10});
    EXPECT_EQ(after(ntsc, "-g"), "21");
    EXPECT_EQ(after(ntsc, "-c:a"), "pcm_s16be");
    EXPECT_EQ(after(ntsc, "-color_primaries"), "smpte170m");
}

TEST(EncoderArgs, VideoCD) {
    Args args = Encoder::codecArgs(disc(DiscFormat::vcd, TVStandard::ntsc), kindFacts(disc(DiscFormat::vcd, TVStandard::ntsc)),
                                   1'150'000, {.chapters = {0, 5}, .duration = 20});
    // The expression compares the marks reached at t with those reached at the previous forced key
    // frame. For the single mark at 5 s, t = 5 gives floor(0.001) + 1 = 1 against 0 and is forced;
    // the next frame gives 1 against 1 and is not. Before the first forced frame prev_forced_t is
    // NaN, so -1 takes its place. The chapter at 0 adds no term.
    Args block = {"-c:v", "mpeg1video", "-b:v", "1150k", "-minrate", "1150k", "-maxrate", "1150k", "-bufsize",
                  "327680", "-g", "15", "-bf", "2", "-flags", "+cgop", "-sc_threshold", "1000000000", "-c:a", "mp2",
                  "-b:a", "224k", "-ar", "44100", "-ac", "2", "-f", "vcd", "-muxrate", "1411200", "-packetsize",
                  "2324", "-muxpreload", "0.44", "-force_key_frames",
                  "expr:gt(clip(floor((t-5.000000+0.001)/1.000000000)+1,0,1),"
                  "clip(floor((if(isnan(prev_forced_t),-1,prev_forced_t)-5.000000+0.001)/1.000000000)+1,0,1))"};
    // Only the opening arguments are compared, in exact order; the colour tags lie beyond them and
    // are looked up by flag.
    EXPECT_EQ(Args(args.begin(), args.begin() + std::ptrdiff_t(block.size())), block);
    EXPECT_EQ(after(args, "-colorspace"), "smpte170m");
}

TEST(EncoderArgs, BlurayH264) {
    Project p = disc(DiscFormat::bluray);
    Args args = Encoder::codecArgs(p, kindFacts(p), 30'000'000, {.duration = 10});
    EXPECT_EQ(after(args, "-c:v"), "libx264");
    EXPECT_EQ(after(args, "-maxrate"), "38000000");
    EXPECT_EQ(after(args, "-bufsize"), "30000000");
    EXPECT_EQ(after(args, "-g"), "25");
    // With fake-interlaced, x264 codes progressive frames but flags the stream as interlaced,
    // which agrees with the top-field-first order in -field_order.
    EXPECT_NE(after(args, "-x264-params").find(":fake-interlaced=1:pic-struct=1:tff=1"), std::string::npos);
    EXPECT_EQ(after(args, "-field_order"), "tt");
    EXPECT_EQ(after(args, "-streamid"), "0:0x1011");
    // A BDAV stream at a variable rate: its arrival times at the disc's rate are given as it is written.
    EXPECT_EQ(after(args, "-mpegts_m2ts_mode"), "1");
    EXPECT_FALSE(has(args, "-muxrate"));
    EXPECT_FALSE(has(args, "h264_videotoolbox"));

    Args still = Encoder::codecArgs(p, kindFacts(p), 30'000'000, {.still = true});
    EXPECT_EQ(after(still, "-g"), "1");
    EXPECT_EQ(after(still, "-bf"), "0");

    p.hdProgressive = true;
    Args progressive = Encoder::codecArgs(p, kindFacts(p), 20'000'000, {.duration = 10});
    EXPECT_EQ(after(progressive, "-x264-params").find("tff"), std::string::npos);
    EXPECT_FALSE(has(progressive, "-field_order"));

    MediaItem fifty;
    fifty.info.width = 1920;
    fifty.info.height = 1080;
    fifty.info.fps = 50;
    // hdProgressive is still true here, yet 1080-line video at 50 frames a second is woven into 25
    // interlaced frames, so the top-field-first flag and real interlaced coding return. The group
    // of 25 frames lasts one second.
    Args woven = Encoder::codecArgs(p, kindFacts(p), 20'000'000, {.duration = 10, .picture = Encoder::target(p, fifty)});
    EXPECT_NE(after(woven, "-x264-params").find(":tff=1"), std::string::npos);
    EXPECT_EQ(after(woven, "-flags"), "+ildct+ilme");
    EXPECT_EQ(after(woven, "-g"), "25");
}

TEST(EncoderArgs, HDMPEG2AndHDDVD) {
    Project p = disc(DiscFormat::hdDVD, TVStandard::ntsc);
    p.hdCodec = HDCodec::mpeg2;
    Args args = Encoder::codecArgs(p, kindFacts(p), 12'000'000, {.duration = 10});
    EXPECT_EQ(after(args, "-c:v"), "mpeg2video");
    EXPECT_EQ(after(args, "-maxrate"), "15000000");
    EXPECT_EQ(after(args, "-g"), "15");
    EXPECT_EQ(after(args, "-flags"), "+cgop+ildct+ilme");
    EXPECT_EQ(after(args, "-alternate_scan"), "1");
    EXPECT_EQ(after(args, "-mpegts_m2ts_mode"), "1");
    EXPECT_FALSE(has(args, "-muxrate"));
    p.audio = AudioChoice::lpcm;
    EXPECT_EQ(after(Encoder::codecArgs(p, kindFacts(p), 12'000'000, {.duration = 10}), "-c:a"),
              "pcm_bluray");
}

TEST(EncoderArgs, UltraHD) {
    Project p = disc(DiscFormat::uhdBluray);
    p.discSize = DiscSize::bd66;
    Args sdr = Encoder::codecArgs(p, kindFacts(p), 60'000'000, {.duration = 10});
    EXPECT_EQ(after(sdr, "-c:v"), "libx265");
    EXPECT_EQ(after(sdr, "-maxrate"), "90000000");
    EXPECT_EQ(after(sdr, "-bufsize"), "90000000");
    EXPECT_FALSE(has(sdr, "-field_order"));
    EXPECT_EQ(after(sdr, "-color_primaries"), "bt709");

    p.discSize = DiscSize::bd100;
    Args hdr = Encoder::codecArgs(p, kindFacts(p), 90'000'000, {.duration = 10, .hdr10 = "master-display=X:max-cll=0,0"});
    // One and a half times the rate, as in the 60,000,000 case, would be 135,000,000; the peak
    // stops at 118,000,000 instead.
    EXPECT_EQ(after(hdr, "-maxrate"), "118000000");
    EXPECT_NE(after(hdr, "-x265-params").find("hdr10=1:hdr10-opt=1:master-display=X:max-cll=0,0"), std::string::npos);
    EXPECT_EQ(after(hdr, "-color_primaries"), "bt2020");
    EXPECT_EQ(after(hdr, "-color_trc"), "smpte2084");
    EXPECT_EQ(after(hdr, "-colorspace"), "bt2020nc");
}

// A feature film's key frames must fit one argument: Linux refuses any longer than 128 KiB, and
// ffmpeg would not start. The expression grows with the chapters, never with the length.
TEST(EncoderArgs, KeyFramesOfALongTitleStaySmall) {
    Project p = disc(DiscFormat::dvd);
    std::vector<double> chapters;
    // Gives 24 marks, from 0 to 6,900 s. In the ten-hour title only the last run differs, 29,100 s
    // long instead of 300 s, so its numbers change but no term is added.
    for (double t = 0; t < 7'200; t += 300) chapters.push_back(t);
    std::string two = after(Encoder::codecArgs(p, kindFacts(p), 4'000'000, {.chapters = chapters, .duration = 7'200}),
                            "-force_key_frames");
    std::string ten = after(Encoder::codecArgs(p, kindFacts(p), 4'000'000, {.chapters = chapters, .duration = 36'000}),
                            "-force_key_frames");
    EXPECT_LT(two.size(), 8'000u);
    EXPECT_LT(ten.size(), two.size() + 200);
}
