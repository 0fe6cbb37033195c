/*
 * Checks the planning behind smart trimming on invented input: packet listings, hand-built byte
 * streams and argument lists. A listing in decoding order becomes a plan of head, copy and tail;
 * later tests judge whether a stream can be cut or started at a key picture, adapt encoder
 * arguments and join the pieces. The join tests write small files to a temporary folder.
 */
#include "model/Numbers.h"
#include "encode/SmartCut.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <system_error>

using namespace tamber;

namespace {

// A listing in decoding order: each group is its key time followed by the shown times of the
// pictures decoded after it.
std::string listing(std::vector<std::vector<double>> groups) {
    std::string text;
    for (auto& group : groups) {
        // The group's first time gets the K flag: {9.0, 9.5} becomes "9.000000,K_" and
        // "9.500000,__", the shape the hand-written listings below also have.
        for (size_t i = 0; i < group.size(); ++i) text += fixed(group[i], 6) + (i ? ",__\n" : ",K_\n");
    }
    return text;
}

} // namespace

// At 25 pictures a second, (10.48 - 10) * 25 = 12 are encoded, (69.6 - 10.48) * 25 = 1478 copied
// and (70 - 69.6) * 25 = 10 encoded. Together they make 1500, the full 60 seconds, so no picture
// is lost or doubled at the joins.
TEST(SmartCutPlan, FrameCounts) {
    auto plan = SmartCut::planFromPackets(listing({{9.0, 9.5}, {10.48, 11}, {20, 21}, {69.6, 70}, {72}}), 0, 10, 70, 25);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->headFrames, 12);
    EXPECT_EQ(plan->copyFrames, 1478);
    EXPECT_EQ(plan->tailFrames, 10);
    EXPECT_DOUBLE_EQ(plan->copyStart, 10.48);
    EXPECT_DOUBLE_EQ(plan->copyEnd, 69.6);
    EXPECT_EQ(plan->copyStartKey, 10.48);
    EXPECT_EQ(plan->copyEndKey, 69.6);
}

TEST(SmartCutPlan, OpenGroupsStartAtTheirFirstShownPicture) {
    // The B pictures after each key show 0.08 s earlier than the key itself.
    auto plan = SmartCut::planFromPackets(listing({{10.56, 10.48, 10.52}, {20.16, 20.08}, {30.0}}), 0, 10, 25, 25);
    // The copy is bounded by shown times, with the key times kept beside them. The group at 30.0
    // lies past the out point of 25, so the copy ends at 20.08.
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->copyStart, 10.48);
    EXPECT_EQ(plan->copyStartKey, 10.56);
    EXPECT_DOUBLE_EQ(plan->copyEnd, 20.08);
    EXPECT_EQ(plan->copyEndKey, 20.16);
}

TEST(SmartCutPlan, ContainerStartTimeIsTakenOff) {
    auto plan = SmartCut::planFromPackets(listing({{0.5}, {1.5}, {11.5}}), 0.5, 0.98, 12, 25);
    ASSERT_TRUE(plan);
    // 1.5 on the container's clock is 1.0 here. The gap to the in point, (1.0 - 0.98) * 25, is
    // half a picture and rounds up to one.
    EXPECT_DOUBLE_EQ(plan->copyStart, 1.0);
    EXPECT_EQ(plan->headFrames, 1);
    EXPECT_EQ(plan->copyStartKey, 1.0);
}

TEST(SmartCutPlan, CutsOnGroupStarts) {
    // An in point within half a picture of a group start needs no head; an out point on a
    // group start leaves no tail.
    auto plan = SmartCut::planFromPackets(listing({{10.0}, {20.0}, {30.0}}), 0, 10.01, 30, 25);
    // 10.01 is only 0.25 of a picture past the group at 10.0, so the copy still starts there: (30
    // - 10) * 25 = 500.
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->headFrames, 0);
    EXPECT_EQ(plan->copyFrames, 500);
    EXPECT_EQ(plan->tailFrames, 0);
}

// With nothing to copy there must be no plan, not an empty or negative one. From 11 to 11.5 the
// next group starts at 12, past the out point; groups at 10.0 and 10.01 are 0.25 of a picture
// apart, which rounds to none.
TEST(SmartCutPlan, NoPlan) {
    struct Case {
        std::string name;
        std::string packets;
        double a, b;
    } cases[] = {
        {"one group holds both cuts", listing({{0.0}, {20.0}}), 5, 15},
        {"first group after the last", listing({{0.0}, {12.0}, {30.0}}), 11, 11.5},
        {"groups closer than half a picture", listing({{10.0}, {10.01}}), 9, 11},
        {"nothing listed", "", 0, 10},
        {"no key packets", "1.0,__\n2.0,__\n", 0, 10},
    };
    for (auto& c : cases) EXPECT_FALSE(SmartCut::planFromPackets(c.packets, 0, c.a, c.b, 25)) << c.name;
}

namespace {

// Writes one unit per type: a 00 00 01 start code, the type byte and two payload bytes. HEVC keeps
// the type one bit up in its header byte, hence a shift of 1 there.
Bytes units(std::vector<std::uint8_t> types, int shift = 0) {
    Bytes b;
    for (auto t : types) {
        b.insert(b.end(), {0, 0, 1, std::uint8_t(t << shift), 0x80, 0x11});
    }
    return b;
}

} // namespace

// The parameter sets must come before a picture that decoding can start from: 7 and 8 before 5 in
// H.264, 32 to 34 before an IDR or CRA picture in HEVC, the sequence header 0xB3 before picture
// 0x00 in MPEG-2.
TEST(SmartCutChecks, CleanStarts) {
    EXPECT_TRUE(SmartCut::cleanStart(units({9, 7, 8, 6, 5}), "h264"));
    EXPECT_FALSE(SmartCut::cleanStart(units({9, 7, 8, 6, 1}), "h264"));  // recovery point, not IDR
    EXPECT_FALSE(SmartCut::cleanStart(units({5}), "h264"));
    EXPECT_FALSE(SmartCut::cleanStart(units({9, 7, 5}), "h264"));  // no picture parameter set

    EXPECT_TRUE(SmartCut::cleanStart(units({35, 32, 33, 34, 39, 19}, 1), "hevc"));
    EXPECT_TRUE(SmartCut::cleanStart(units({32, 33, 34, 21}, 1), "hevc"));  // CRA
    EXPECT_FALSE(SmartCut::cleanStart(units({32, 33, 34, 1}, 1), "hevc"));
    EXPECT_FALSE(SmartCut::cleanStart(units({33, 34, 19}, 1), "hevc"));

    EXPECT_TRUE(SmartCut::cleanStart(units({0xB3, 0xB5, 0xB8, 0x00, 0x01}), "m2v"));
    EXPECT_FALSE(SmartCut::cleanStart(units({0xB8, 0x00}), "m2v"));
    EXPECT_FALSE(SmartCut::cleanStart(units({0x00, 0xB3}), "m2v"));
    EXPECT_FALSE(SmartCut::cleanStart({}, "m2v"));
}

TEST(SmartCutChecks, ClosedGroups) {
    Bytes open = {0, 0, 1, 0xB3, 1, 2, 3, 4, 0, 0, 1, 0xB8, 0, 8, 0, 0x00, 0};
    Bytes closed = open;
    // The group header's 25-bit time code ends in the top bit of byte 15, so the closed flag is
    // the next bit, 0x40. A copy of 15 bytes stops just before it.
    closed[15] = 0x40;
    EXPECT_FALSE(SmartCut::closedGOP(open));
    EXPECT_TRUE(SmartCut::closedGOP(closed));
    EXPECT_FALSE(SmartCut::closedGOP(Bytes(closed.begin(), closed.begin() + 15)));  // header cut short
}

TEST(SmartCutChecks, CleanCuts) {
    std::string leading = "10.000000,__\n10.480000,K_\n10.400000,__\n10.440000,__\n10.600000,__\n";
    // 10.40 and 10.44 are decoded after the key at 10.48 but shown before it; passing true accepts
    // that.
    EXPECT_FALSE(SmartCut::cutIsClean(leading, 10.48, false));
    EXPECT_TRUE(SmartCut::cutIsClean(leading, 10.48, true));
    std::string plain = "10.480000,K_\n10.520000,__\n10.560000,__\n";
    EXPECT_TRUE(SmartCut::cutIsClean(plain, 10.481, false));
    EXPECT_FALSE(SmartCut::cutIsClean(plain, 10.49, false));  // no key packet at the cut
}

TEST(SmartCutChecks, ToolOutput) {
    EXPECT_EQ(SmartCut::firstField("1500\n"), "1500");
    EXPECT_EQ(SmartCut::firstField("\n, 12 ,x"), "12");
    EXPECT_EQ(SmartCut::firstField(""), "");
    // An unknown aspect, N/A or 0:1, becomes 1:1, while empty fields keep their place.
    EXPECT_EQ(SmartCut::signature("mpeg2video,Main,720,576,N/A,yuv420p,progressive\n"),
              "mpeg2video,Main,720,576,1:1,yuv420p,progressive");
    EXPECT_EQ(SmartCut::signature(" h264,,1920,1080,0:1,yuv420p,\n"), "h264,,1920,1080,1:1,yuv420p,");
    EXPECT_EQ(SmartCut::signature("mpeg2video,Main,720,576,64:45,yuv420p,tt"),
              "mpeg2video,Main,720,576,64:45,yuv420p,tt");
}

TEST(SmartCutArgs, VideoOnly) {
    std::vector<std::string> args = {"-c:v", "mpeg2video", "-b:v", "6000000", "-force_key_frames", "0.000,0.400",
                                     "-c:a", "ac3", "-b:a", "192000", "-f", "dvd", "-muxrate", "10080000",
                                     "-color_primaries", "bt470bg"};
    EXPECT_EQ(SmartCut::videoOnly(args),
              (std::vector<std::string>{"-c:v", "mpeg2video", "-b:v", "6000000", "-color_primaries", "bt470bg"}));
}

TEST(SmartCutArgs, StartingBuffer) {
    std::vector<std::string> args = {"-bufsize", "1835008", "-rc_init_occupancy", "1835008", "-g", "15"};
    // 1835008 * 0.25 = 458752. The old pair is taken out and the new one goes last; a fraction of
    // 1 or a missing -bufsize changes nothing.
    EXPECT_EQ(SmartCut::startingBuffer(args, 0.25),
              (std::vector<std::string>{"-bufsize", "1835008", "-g", "15", "-rc_init_occupancy", "458752"}));
    EXPECT_EQ(SmartCut::startingBuffer(args, 1), args);
    std::vector<std::string> none = {"-b:v", "6000000"};
    EXPECT_EQ(SmartCut::startingBuffer(none, 0.25), none);
}

TEST(SmartCutArgs, Interlaced) {
    std::vector<std::string> args = {"-c:v", "mpeg2video", "-flags", "+cgop", "-g", "12"};
    EXPECT_EQ(SmartCut::interlaced(args, "bb"),
              (std::vector<std::string>{"-c:v", "mpeg2video", "-flags", "+cgop+ildct+ilme", "-g", "12",
                                        "-alternate_scan", "1", "-field_order", "bb"}));
    EXPECT_EQ(SmartCut::interlaced(args, "tt").back(), "tt");
    std::vector<std::string> h264 = {"-c:v", "libx264", "-flags", "+cgop"};
    EXPECT_EQ(SmartCut::interlaced(h264, "bb"), h264);
}

TEST(SmartCutJoin, DropsInnerEndCodes) {
    test::TempDir dir;
    std::string end = std::string("\0\0\1\xB7", 4);
    test::writeFile(dir / "a.m2v", "AAAA" + end);
    test::writeFile(dir / "b.m2v", "BB" + end);
    test::writeFile(dir / "c.m2v", "CC" + end);
    SmartCut::concatenate({dir / "a.m2v", dir / "b.m2v", dir / "c.m2v"}, dir / "out.m2v", true);
    // With true, only the last end code stays, since an inner one would mark the sequence as
    // finished there.
    EXPECT_EQ(test::readFile(dir / "out.m2v"), "AAAABBCC" + end);

    SmartCut::concatenate({dir / "a.m2v", dir / "b.m2v"}, dir / "out.h264", false);
    EXPECT_EQ(test::readFile(dir / "out.h264"), "AAAA" + end + "BB" + end);
}

TEST(SmartCutJoin, MissingPieceFailsAndLeavesNoOutput) {
    test::TempDir dir;
    test::writeFile(dir / "a.m2v", "AAAA");
    EXPECT_THROW(SmartCut::concatenate({dir / "a.m2v", dir / "gone.m2v"}, dir / "out.m2v", true), std::system_error);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.m2v"));
    // Nor a hidden half of it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
