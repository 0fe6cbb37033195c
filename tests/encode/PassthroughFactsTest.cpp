/*
 * Checks how Passthrough turns probe output and raw MPEG bytes into the facts used to decide on
 * copying. Hand-built JSON in ffprobe's layout goes through readFacts, packet lists go through
 * keyFrameGap, and byte buffers go through scanSequenceHeaders. These three are separate steps, so
 * the facts read from JSON alone still lack the key frame gap. The last test makes a real DVD clip
 * with ffmpeg and confirms that the hand-built inputs resemble what the tools write.
 */
#include "encode/Passthrough.h"

#include "model/ByteWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
using nlohmann::json;

namespace {

// Puts the streams in the order given, picture first, and leaves the sound out when it is null.
// The format object is empty unless a test needs the rate of the whole file.
json described(json video, json audio = nullptr, json format = json::object()) {
    json streams = json::array({video});
    if (!audio.is_null()) streams.push_back(audio);
    return {{"streams", streams}, {"format", format}};
}

// Keeps ffprobe's mix of types: sizes and level are numbers, while rates and ratios are strings. A
// reader that took only one kind would miss fields here.
json h264() {
    return {{"codec_type", "video"}, {"codec_name", "h264"}, {"profile", "High"}, {"level", 41},
            {"width", 1920}, {"height", 1080}, {"avg_frame_rate", "25/1"}, {"r_frame_rate", "25/1"},
            {"display_aspect_ratio", "16:9"}, {"pix_fmt", "yuv420p"}, {"bit_rate", "8000000"},
            {"field_order", "progressive"}, {"color_transfer", "bt709"}, {"color_primaries", "bt709"}};
}

} // namespace

TEST(PassthroughFacts, ReadsPictureAndSound) {
    json ac3 = {{"codec_type", "audio"}, {"codec_name", "ac3"}, {"sample_rate", "48000"},
                {"channels", 2}, {"bit_rate", "192000"}};
    auto f = Passthrough::readFacts(described(h264(), ac3));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->codec, "h264");
    EXPECT_EQ(f->profile, "High");
    EXPECT_EQ(f->level, 41);
    EXPECT_EQ(f->width, 1920);
    EXPECT_DOUBLE_EQ(f->fps, 25);
    EXPECT_TRUE(f->constantRate);
    EXPECT_TRUE(f->progressive);
    EXPECT_NEAR(f->dar, 16.0 / 9, 1e-9);
    EXPECT_EQ(f->videoBitRate, 8000000);
    EXPECT_EQ(f->audioCodec, "ac3");
    EXPECT_EQ(f->audioRate, 48000);
    EXPECT_EQ(f->audioChannels, 2);
    EXPECT_EQ(f->audioBitRate, 192000);
    EXPECT_EQ(f->transfer, "bt709");
    // 99 stands for a gap not measured; as a gap in seconds it is far too long to be copied.
    EXPECT_EQ(f->maxGOP, 99);  // the packet scan is separate
}

// The average rate is used when it is valid, and 0/0 falls back to the other rate. A steady rate
// needs the two to agree closely: 29.97 against 30 already counts as variable.
TEST(PassthroughFacts, FrameRates) {
    json video = h264();
    video["avg_frame_rate"] = "0/0";
    video["r_frame_rate"] = "30000/1001";
    auto f = Passthrough::readFacts(described(video));
    EXPECT_NEAR(f->fps, 29.97, 0.001);
    EXPECT_TRUE(f->constantRate);

    video["avg_frame_rate"] = "2997/100";
    video["r_frame_rate"] = "30/1";
    f = Passthrough::readFacts(described(video));
    EXPECT_DOUBLE_EQ(f->fps, 29.97);
    EXPECT_FALSE(f->constantRate);
}

TEST(PassthroughFacts, CoverArtIsNoPicture) {
    json art = h264();
    art["codec_name"] = "mjpeg";
    art["disposition"] = {{"attached_pic", 1}};
    // With the cover passed over no picture is left, so there are no facts at all. JSON without
    // streams, or of the wrong outer type, gives the same answer and does not throw.
    EXPECT_FALSE(Passthrough::readFacts(described(art)));
    EXPECT_FALSE(Passthrough::readFacts(json::object()));
    EXPECT_FALSE(Passthrough::readFacts(json::array()));

    // The cover comes first, so the search has to go on past it to reach the real picture.
    json beside = described(art);
    beside["streams"].push_back(h264());
    EXPECT_EQ(Passthrough::readFacts(beside)->codec, "h264");
}

TEST(PassthroughFacts, ShapeRotationAndFallbacks) {
    json video = h264();
    video.erase("display_aspect_ratio");
    // Without a display ratio the shape comes from the pixels: 1440 × 4/3 = 1920, and 1920 to 1080
    // is 16:9.
    video["width"] = 1440;
    video["sample_aspect_ratio"] = "4:3";
    video["side_data_list"] = json::array({{{"rotation", -90.0}}});
    video["field_order"] = "bb";
    video.erase("bit_rate");
    video["level"] = "41";  // wrong type: the default stays
    json ac3 = {{"codec_type", "audio"}, {"codec_name", "ac3"}, {"bit_rate", "448000"}};
    // The picture has no rate of its own, so it gets what the sound leaves of the file's:
    // 10'448'000 - 448'000 = 10'000'000.
    auto f = Passthrough::readFacts(described(video, ac3, {{"bit_rate", "10448000"}}));
    EXPECT_NEAR(f->dar, 16.0 / 9, 1e-9);
    EXPECT_EQ(f->rotation, -90);
    EXPECT_FALSE(f->progressive);
    EXPECT_EQ(f->videoBitRate, 10000000);
    EXPECT_EQ(f->level, 0);

    // The side data still says -90, so this also shows that the tag wins when both are present.
    // Its value is text and has to be parsed.
    video["tags"] = {{"rotate", "180"}};
    EXPECT_EQ(Passthrough::readFacts(described(video))->rotation, 180);
}

// The result is the longest stretch without a key frame, counting the tail after the last one: key
// frames at 0 and 0.5 with a last packet at 1.4 give 0.9. Lines without a time are skipped. With
// no key frame the answer is 99, and a single one followed by 1.2 s also gives 99, though one
// followed by 1.0 s gives 1.0.
TEST(PassthroughFacts, KeyFrameGap) {
    EXPECT_EQ(Passthrough::keyFrameGap(""), 99);
    EXPECT_EQ(Passthrough::keyFrameGap("0.000000,__\n0.040000,__\n"), 99);
    EXPECT_DOUBLE_EQ(Passthrough::keyFrameGap("0.500000,K_\n1.000000,__\n1.500000,__\n"), 1.0);
    EXPECT_EQ(Passthrough::keyFrameGap("0.500000,K_\n1.700000,__\n"), 99);
    EXPECT_NEAR(Passthrough::keyFrameGap("0.0,K_\nN/A,K_\n0.48,K_\n1.08,K_\n1.2,__\n"), 0.6, 1e-9);
    EXPECT_NEAR(Passthrough::keyFrameGap("0.0,K_\n0.5,K_\n1.4,__\n"), 0.9, 1e-9);
}

namespace {

// A sequence header (rate and buffer fields only matter here), or a group header.
void sequenceHeader(Bytes& b, std::int64_t rate400, int vbv16k) {
    Bytes h = {0, 0, 1, 0xB3, 0x2D, 0x02, 0x40, 0x33, 0, 0, 0, 0};
    // The rate has 18 bits, in units of 400 bit/s: eight here, eight in the next byte and the last
    // two at the top of the third. For 22500 the bytes are 0x15, 0xF9 and, with the marker bit and
    // the top of the buffer size 112, 0x23.
    h[8] = std::uint8_t(rate400 >> 10);
    h[9] = std::uint8_t(rate400 >> 2);
    h[10] = std::uint8_t((rate400 & 3) << 6 | 0x20 | (vbv16k >> 5));
    // The low five bits of the buffer size sit above three other bits: 112 leaves 16, stored as
    // 0x80.
    h[11] = std::uint8_t((vbv16k & 0x1F) << 3);
    b.insert(b.end(), h.begin(), h.end());
}
// Ends in bytes that are not zero, so its tail cannot join the next header into a false start
// code.
void groupHeader(Bytes& b) {
    Bytes g = {0, 0, 1, 0xB8, 0, 8, 0, 0x40, 0xFF, 0xFF};
    b.insert(b.end(), g.begin(), g.end());
}

} // namespace

// One header missing among ten groups is forgiven, two are not. With no groups the loop adds no
// bytes, and an empty buffer must answer false. The fields come back in bits: 22500 × 400 =
// 9'000'000 and 112 × 16'384 = 1'835'008.
TEST(PassthroughFacts, SequenceHeaderCounts) {
    auto scan = [](int groups, int headers) {
        Bytes b;
        for (int i = 0; i < groups; ++i) {
            if (i < headers) sequenceHeader(b, 22500, 112);
            groupHeader(b);
        }
        return Passthrough::scanSequenceHeaders(b.data(), b.size());
    };
    EXPECT_TRUE(scan(10, 10).everyGOP);
    EXPECT_TRUE(scan(10, 9).everyGOP);
    EXPECT_FALSE(scan(10, 8).everyGOP);
    EXPECT_FALSE(scan(0, 3).everyGOP);
    auto full = scan(2, 2);
    EXPECT_EQ(full.peak, 9000000);
    EXPECT_EQ(full.vbvBits, 1835008);
}

TEST(PassthroughFacts, SequenceHeaderFieldsNearTheEnd) {
    Bytes b;
    groupHeader(b);
    sequenceHeader(b, 0x3FFFF, 112);  // "variable": no peak
    auto variable = Passthrough::scanSequenceHeaders(b.data(), b.size());
    EXPECT_EQ(variable.peak, 0);
    EXPECT_EQ(variable.vbvBits, 1835008);

    Bytes cut;
    groupHeader(cut);
    sequenceHeader(cut, 20000, 112);
    // Only the length passed is shortened; the bytes are still in memory, so the scan has to
    // respect the size. Eleven bytes of the header hold the whole rate, 20000 × 400, but not the
    // end of the buffer size. Ten bytes lack the last two bits of the rate, so it is not reported.
    auto elevenLeft = Passthrough::scanSequenceHeaders(cut.data(), cut.size() - 1);
    EXPECT_EQ(elevenLeft.peak, 8000000);
    EXPECT_EQ(elevenLeft.vbvBits, 0);
    auto tenLeft = Passthrough::scanSequenceHeaders(cut.data(), cut.size() - 2);
    EXPECT_EQ(tenLeft.peak, 0);
    EXPECT_TRUE(tenLeft.everyGOP);  // still counted as a header
}

TEST(PassthroughFacts, GeneratedDVDClip) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    auto clip = dir / "dvd.mpg";
    auto made = test::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2",
                           "-f", "lavfi", "-i", "sine=r=48000:d=2", "-target", "pal-dvd", "-aspect", "4:3",
                           "-s", "720x576", "-ac", "2", clip.string()});
    // Stops here on failure, since everything below reads the clip.
    ASSERT_EQ(made.status, 0) << made.err;

    auto headers = Passthrough::sequenceHeaders(clip);
    EXPECT_TRUE(headers.everyGOP);
    EXPECT_EQ(headers.vbvBits, 1835008);

    auto probe = test::run({"ffprobe", "-v", "error", "-print_format", "json", "-show_streams", "-show_format",
                            clip.string()});
    auto f = Passthrough::readFacts(json::parse(probe.out));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->codec, "mpeg2video");
    EXPECT_EQ(f->width, 720);
    EXPECT_EQ(f->height, 576);
    EXPECT_DOUBLE_EQ(f->fps, 25);
    EXPECT_NEAR(f->dar, 4.0 / 3, 0.001);
    EXPECT_EQ(f->audioCodec, "ac3");
    EXPECT_EQ(f->audioRate, 48000);
    // A file that cannot be opened gives the default values, not an exception.
    EXPECT_EQ(Passthrough::sequenceHeaders(dir / "missing.mpg"), Passthrough::SequenceHeaders{});
}
