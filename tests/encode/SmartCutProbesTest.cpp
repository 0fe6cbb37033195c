/*
 * Runs the probing side of smart trimming against real clips made by ffmpeg, and skips where that
 * tool is absent. Closed and open MPEG-2 groups, a bare video stream and an H.264 file are each
 * generated, then asked for key packets, picture counts, stream descriptions and decoded pictures.
 * Missing files must give zero or an empty result.
 */
#include "encode/SmartCut.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;

namespace {

// Four seconds of MPEG-2 in a transport stream; groups are closed only when asked. The first
// picture shows at 1.44 s (the container's start time).
std::string mpeg2(const test::TempDir& dir, const std::string& name, bool closed) {
    auto path = (dir / name).string();
    // The huge scene-change threshold keeps this encoder from adding key pictures of its own, so
    // the groups fall at predictable times. At 25 pictures a second the clip holds 100.
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=352x288:r=25:d=4",
                                     "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-sc_threshold", "1000000000"};
    if (closed) args.insert(args.end(), {"-flags", "+cgop"});
    args.push_back(path);
    auto made = test::run(args);
    // ASSERT_EQ needs a function that returns void, so a failed encode is only recorded here and
    // the caller carries on.
    EXPECT_EQ(made.status, 0) << made.err;
    return path;
}

} // namespace

TEST(SmartCutProbes, MPEG2Groups) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    auto closed = mpeg2(dir, "closed.ts", true);
    auto open = mpeg2(dir, "open.ts", false);

    EXPECT_DOUBLE_EQ(SmartCut::startTime(closed), 1.44);
    EXPECT_EQ(SmartCut::startTime((dir / "missing.ts").string()), 0);

    // The second group's key picture: 0.40 s after the start in the closed file, 0.48 s in the
    // open one, whose first B pictures show before it.
    auto closedKey = SmartCut::keyPacket(closed, 0.40, 25, "mpeg2video");
    ASSERT_TRUE(closedKey);
    EXPECT_TRUE(SmartCut::cleanStart(*closedKey, "m2v"));
    EXPECT_TRUE(SmartCut::closedGOP(*closedKey));
    EXPECT_TRUE(SmartCut::cleanCut(closed, 0.40, false));

    auto openKey = SmartCut::keyPacket(open, 0.48, 25, "mpeg2video");
    ASSERT_TRUE(openKey);
    EXPECT_TRUE(SmartCut::cleanStart(*openKey, "m2v"));
    EXPECT_FALSE(SmartCut::closedGOP(*openKey));
    EXPECT_FALSE(SmartCut::cleanCut(open, 0.48, false));
    EXPECT_FALSE(SmartCut::cleanCut(closed, 0.50, true));  // no key packet there
}

TEST(SmartCutProbes, ElementaryStreams) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    auto source = mpeg2(dir, "closed.ts", true);
    auto stream = dir / "copy.m2v";
    auto copied = test::run({"ffmpeg", "-v", "error", "-i", source, "-map", "0:v:0", "-c:v", "copy", "-f",
                             "mpeg2video", stream.string()});
    ASSERT_EQ(copied.status, 0) << copied.err;

    // The elementary stream is read with ffmpeg's "mpegvideo" demuxer, although the muxer that
    // wrote it is called "mpeg2video".
    EXPECT_EQ(SmartCut::frameCount(stream, "mpegvideo", nullptr), 100);
    EXPECT_FALSE(SmartCut::frameCount(dir / "missing.m2v", "mpegvideo", nullptr));
    EXPECT_EQ(SmartCut::kind(stream, "mpegvideo"), "mpeg2video,Main,352,288,1:1,yuv420p,progressive,");
    EXPECT_TRUE(SmartCut::decodesCleanly(stream, "mpegvideo", nullptr));

    auto first = SmartCut::firstPicture(stream, "mpegvideo");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 2304u);
    // Both calls must reduce a picture in the same way to be comparable; the picture at 2 s shows
    // that the match is not trivial.
    EXPECT_EQ(SmartCut::sourcePicture(source, 0, 25), first);
    EXPECT_NE(SmartCut::sourcePicture(source, 2, 25), first);

    // A stream cut off in the middle of a picture does not decode cleanly.
    auto bytes = test::readFile(stream);
    test::writeFile(dir / "cut.m2v", bytes.substr(0, bytes.size() / 2 + 777));
    EXPECT_FALSE(SmartCut::decodesCleanly(dir / "cut.m2v", "mpegvideo", nullptr));
}

TEST(SmartCutProbes, H264KeyPictures) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP();
    test::TempDir dir;
    auto path = (dir / "x.mp4").string();
    auto made = test::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=3", "-c:v",
                           "libx264", "-g", "25", "-keyint_min", "25", "-sc_threshold", "0", path});
    ASSERT_EQ(made.status, 0) << made.err;
    auto key = SmartCut::keyPacket(path, 1.0, 25, "h264");
    ASSERT_TRUE(key);
    // MP4 keeps the parameter sets in its header and the units without start codes, so the key
    // packet must come back as a byte stream with the sets in front.
    EXPECT_TRUE(SmartCut::cleanStart(*key, "h264"));
    EXPECT_FALSE(SmartCut::cleanStart(*key, "hevc"));
    EXPECT_FALSE(SmartCut::keyPacket((dir / "missing.mp4").string(), 1.0, 25, "h264"));
}
