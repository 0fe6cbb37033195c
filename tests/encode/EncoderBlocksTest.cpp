/*
 * Fixes the exact argument blocks for the VideoToolbox, x264 and x265 encoders, and the two steps
 * built on them. softwareVariant finds a hardware block in a finished argument list, reads its
 * four numbers back and puts the matching x264 block in its place. hybridLanes then splits jobs
 * between a hardware and a software lane, and only a job with such a variant can move to software.
 * A change to the layout of the hardware block therefore also touches the code that reads it back.
 */
#include "encode/EncoderBlocks.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using Args = std::vector<std::string>;

TEST(EncoderBlocks, HardwareH264Block) {
    EXPECT_EQ(Encoder::vtH264(8000000, 15000000, 9000000, 24),
              (Args{"-c:v", "h264_videotoolbox", "-profile:v", "high", "-level", "4.1", "-b:v", "8000000", "-maxrate",
                    "15000000", "-bufsize", "9000000", "-g", "24", "-bf", "2", "-allow_sw", "0", "-realtime", "0",
                    "-prio_speed", "0", "-coder", "cabac"}));
}

TEST(EncoderBlocks, X264Block) {
    const std::string params = "bluray-compat=1:b-pyramid=strict:open-gop=0:slices=4:nal-hrd=vbr:aud=1:keyint-min=1:"
                               "colorprim=bt709:transfer=bt709:colormatrix=bt709";
    const Args expected = {"-c:v", "libx264", "-preset", "medium", "-profile:v", "high", "-level", "4.1",
                           "-b:v", "8000000", "-maxrate", "15000000", "-bufsize", "9000000", "-g", "24",
                           "-bf", "3", "-forced-idr", "1", "-x264-params", params};
    EXPECT_EQ(Encoder::x264(8000000, 15000000, 9000000, 24, Encoder::Threads::many), expected);
    // The thread limit is one more key at the end of the parameter string, so both variants have
    // the same number of arguments.
    Args single = expected;
    single.back() += ":threads=1";
    EXPECT_EQ(Encoder::x264(8000000, 15000000, 9000000, 24, Encoder::Threads::one), single);
    EXPECT_EQ(Encoder::x264(1, 1, 1, 1, Encoder::Threads::many)[17], "0");  // no B-frames between key frames one apart
}

TEST(EncoderBlocks, HevcIsAlwaysSoftware) {
    const Args sdr = Encoder::hevc(40000000, 80000000, 24, std::nullopt, Encoder::Threads::many);
    // Stops the test before the fixed positions below could read past the end of a shorter list.
    ASSERT_EQ(sdr.size(), 20u);
    EXPECT_EQ(sdr[1], "libx265");
    EXPECT_EQ(sdr[11], "80000000");  // the buffer equals the peak rate
    EXPECT_EQ(sdr[19], "uhd-bd=1:keyint=24:min-keyint=1:aud=1:hrd=1:repeat-headers=1:range=limited:log-level=error:"
                       "colorprim=bt709:transfer=bt709:colormatrix=bt709");
    const Args hdr =
        Encoder::hevc(40000000, 80000000, 24, std::string("master-display=X:max-cll=1000,400"), Encoder::Threads::one);
    // The HDR10 text is inserted as given, after the switch to BT.2020 and PQ colour, and the
    // single-thread keys follow it.
    EXPECT_EQ(hdr[19], "uhd-bd=1:keyint=24:min-keyint=1:aud=1:hrd=1:repeat-headers=1:range=limited:log-level=error:"
                       "colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:hdr10=1:hdr10-opt=1:"
                       "master-display=X:max-cll=1000,400:frame-threads=1:no-wpp=1");
}

TEST(EncoderBlocks, SoftwareVariantReplacesOnlyTheHardwareBlock) {
    // The arguments on both sides of the block must come through unchanged and in place, since
    // they carry the stream mapping and the container.
    Args arguments = {"-map", "[v]"};
    const Args block = Encoder::vtH264(5000000, 9000000, 6000000, 12);
    arguments.insert(arguments.end(), block.begin(), block.end());
    arguments.insert(arguments.end(), {"-f", "mpegts"});
    Args expected = {"-map", "[v]"};
    const Args software = Encoder::x264(5000000, 9000000, 6000000, 12, Encoder::Threads::many);
    expected.insert(expected.end(), software.begin(), software.end());
    expected.insert(expected.end(), {"-f", "mpegts"});
    EXPECT_EQ(Encoder::softwareVariant(arguments, Encoder::Threads::many), expected);
}

TEST(EncoderBlocks, SoftwareVariantNeedsAWellFormedHardwareBlock) {
    // There is nothing to replace in a list that is already software, and an encoder name without
    // its flag in front is not taken for a block.
    EXPECT_FALSE(Encoder::softwareVariant(Encoder::x264(1, 2, 3, 4, Encoder::Threads::many)));
    EXPECT_FALSE(Encoder::softwareVariant({"h264_videotoolbox"}));
    EXPECT_FALSE(Encoder::softwareVariant({"-codec", "h264_videotoolbox", "-b:v", "1"}));
    Args broken = Encoder::vtH264(1, 2, 3, 4);
    // Position 7 holds the value of -b:v. A value that is not a number cannot be carried over, so
    // no variant is made.
    broken[7] = "fast";
    EXPECT_FALSE(Encoder::softwareVariant(broken));
    // A block cut short by the end of the list still carries its four numbers.
    Args cut(broken.begin(), broken.begin() + 14);
    cut[7] = "1";
    EXPECT_EQ(Encoder::softwareVariant(cut, Encoder::Threads::many), Encoder::x264(1, 2, 3, 4, Encoder::Threads::many));
}

// Only the duration and the encoder block are set. The block decides whether the job can move: a
// job holding x264 arguments has no hardware block to replace.
LabelledJob jobOf(double duration, bool hardware) {
    LabelledJob entry;
    entry.job.duration = duration;
    entry.job.format = hardware ? Encoder::vtH264(1, 2, 3, 4) : Encoder::x264(1, 2, 3, 4, Encoder::Threads::many);
    return entry;
}

TEST(HybridLanes, TwoEqualJobsSplitOneEach) {
    // The lanes hold indexes into the job list, not the jobs. The first job goes to hardware
    // because software costs more for the same length; by the second, hardware already carries 100
    // s and software is the cheaper choice.
    auto lanes = Encoder::hybridLanes({jobOf(100, true), jobOf(100, true)}, false);
    ASSERT_TRUE(lanes);
    EXPECT_EQ(lanes->hardware, std::vector<size_t>{0});
    EXPECT_EQ(lanes->software, std::vector<size_t>{1});
}

TEST(HybridLanes, JobsWithoutAVariantStayOnHardware) {
    // Job 0 has no variant and loads the hardware lane first, which sends the movable job 1 to
    // software. Job 2 stays on hardware although it lasts no time.
    auto lanes = Encoder::hybridLanes({jobOf(100, false), jobOf(100, true), jobOf(0, false)}, false);
    ASSERT_TRUE(lanes);
    EXPECT_EQ(lanes->hardware, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(lanes->software, std::vector<size_t>{1});
}

TEST(HybridLanes, NoLanesWhenTheyCannotForm) {
    EXPECT_FALSE(Encoder::hybridLanes({jobOf(100, true)}, false));
    EXPECT_FALSE(Encoder::hybridLanes({jobOf(100, false), jobOf(100, false)}, false));
    // The same pair splits in the first test; here the second argument alone prevents it.
    EXPECT_FALSE(Encoder::hybridLanes({jobOf(100, true), jobOf(100, true)}, true));
    // The only movable job comes first, when the software lane still costs more.
    EXPECT_FALSE(Encoder::hybridLanes({jobOf(100, true), jobOf(100, false)}, false));
}

} // namespace
} // namespace tamber
