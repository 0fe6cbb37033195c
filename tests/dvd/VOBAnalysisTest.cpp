#include "dvd/VOBAnalysis.h"

#include "SyntheticPS.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <charconv>
#include <set>
#include <sstream>

using namespace tamber;
using namespace tamber::test;

namespace {

VOBStream analyse(const TempDir& dir, const std::vector<Pack>& packs, std::int64_t frameTicks = 3600) {
    auto file = dir / "s.vob";
    writePacks(file, packs);
    return MPEGPS::analyze(file, 1, frameTicks);
}

} // namespace

TEST(VOBAnalysis, VOBUsTimesAndFirstPacks) {
    TempDir dir;
    auto s = analyse(dir, {
        navPack(1000),
        videoPack(1100, 9000, picture(1)),
        privatePack(1200, 0x80),           // AC-3 stream 0
        videoPack(1300, 12600, picture(3)),
        privatePack(1400, 0x21),           // sub-picture stream 1
        privatePack(1500, 0x80),           // second pack of stream 0: not recorded
        navPack(2000),
        videoPack(2100, 16200, picture(2)),
        mpegAudioPack(2200, 0xC0),
        mpegAudioPack(2300, 0xC1),         // only the first MPEG sound stream counts
    });
    ASSERT_EQ(s.vobus.size(), 2u);
    EXPECT_EQ(s.totalPacks, 10);
    const auto& a = s.vobus[0];
    EXPECT_EQ(a.pack, 0);
    EXPECT_EQ(a.packs, 6);
    EXPECT_EQ(a.scr, 1000);
    EXPECT_EQ(a.sptm, 9000);
    EXPECT_EQ(a.eptm, 16200); // the next VOBU's start
    EXPECT_EQ(a.audioFirst, (std::map<int, std::int64_t>{{0, 2}}));
    EXPECT_EQ(a.spuFirst, (std::map<int, std::int64_t>{{1, 4}}));
    EXPECT_EQ(a.refEnds, (std::vector<std::int64_t>{3})); // the I picture ends where the B begins
    const auto& b = s.vobus[1];
    EXPECT_EQ(b.pack, 6);
    EXPECT_EQ(b.packs, 4);
    EXPECT_EQ(b.scr, 2000);
    EXPECT_EQ(b.sptm, 16200);
    EXPECT_EQ(b.eptm, 16200 + 3600); // last VOBU: largest stamp plus one frame
    EXPECT_EQ(b.audioFirst, (std::map<int, std::int64_t>{{0, 2}}));
    EXPECT_EQ(b.refEnds, (std::vector<std::int64_t>{3})); // last picture: the VOBU's last pack
    EXPECT_DOUBLE_EQ(s.duration(), (19800.0 - 9000.0) / 90000.0);
}

TEST(VOBAnalysis, VOBUsWithoutTimeStampsFollowTheirPredecessor) {
    TempDir dir;
    auto s = analyse(dir, {
        navPack(0), videoPack(10, std::nullopt, {}),
        navPack(20), videoPack(30, 7200, {}),
        navPack(40), videoPack(50, std::nullopt, {}),
    });
    ASSERT_EQ(s.vobus.size(), 3u);
    EXPECT_EQ(s.vobus[0].sptm, 0);
    EXPECT_EQ(s.vobus[1].sptm, 7200);
    EXPECT_EQ(s.vobus[2].sptm, 7200 + 3600);
    EXPECT_EQ(s.vobus[2].eptm, s.vobus[2].sptm);
}

TEST(VOBAnalysis, ReferenceEndsKeepTheFirstThree) {
    TempDir dir;
    std::vector<Pack> packs = {navPack(0)};
    for (int i = 0; i < 5; ++i) packs.push_back(videoPack(10 + i, 3600 * i, picture(i == 0 ? 1 : 2)));
    packs.push_back(navPack(100));
    packs.push_back(videoPack(110, 30000, picture(3)));
    auto s = analyse(dir, packs);
    ASSERT_EQ(s.vobus.size(), 2u);
    EXPECT_EQ(s.vobus[0].refEnds, (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_TRUE(s.vobus[1].refEnds.empty()); // B pictures only
}

TEST(VOBAnalysis, StartCodesSplitAcrossPacketsAndPacks) {
    TempDir dir;
    // Prefix at the end of one pack's video payload, the value byte opening the next.
    auto head = videoPack(10, 0, {0x00, 0x00, 0x01});
    auto tail = videoPack(20, std::nullopt, {0x00, 0x00, 0x10, 0xFF, 0xF8}); // picture, type 2
    // Within one pack: the first packet ends with the prefix, the second holds the value.
    Pack two = packHeader(30);
    auto body = pesHeader(std::nullopt);
    body.insert(body.end(), {0x00, 0x00, 0x01});
    packet(two, 0xE0, body);
    body = pesHeader(std::nullopt);
    body.insert(body.end(), {0x00, 0x00, 0x08, 0xFF, 0xF8}); // picture, type 1
    packet(two, 0xE0, body);
    auto s = analyse(dir, {navPack(0), head, tail, finish(two), videoPack(40, std::nullopt, {0x00, 0x00, 0x01, 0xB7})});
    ASSERT_EQ(s.vobus.size(), 1u);
    // The P picture begins in pack 2 and ends where the I picture begins, in pack 3;
    // the I picture is the last, so it ends at the VOBU's last pack.
    EXPECT_EQ(s.vobus[0].refEnds, (std::vector<std::int64_t>{3, 4}));
    EXPECT_TRUE(s.vobus[0].seqEnd);
}

TEST(VOBAnalysis, ProgramEndStopsTheWalk) {
    TempDir dir;
    Pack p = packHeader(10);
    packet(p, 0xB9, {});
    p.insert(p.end(), {0x00, 0x00, 0x01, 0xBD, 0x00, 0x07, 0x81, 0x00, 0x00, 0x80, 0x01, 0x00, 0x01});
    auto s = analyse(dir, {navPack(0), finish(p)});
    EXPECT_TRUE(s.vobus[0].audioFirst.empty());
}

TEST(VOBAnalysis, NavPackWithoutSystemHeader) {
    TempDir dir;
    auto s = analyse(dir, {navPack(0, false), paddingPack(1), navPack(2, false)});
    ASSERT_EQ(s.vobus.size(), 2u);
    EXPECT_EQ(s.vobus[1].pack, 2);
}

TEST(VOBAnalysis, Refusals) {
    TempDir dir;
    auto expectError = [&](const std::string& bytes, const std::string& sentence) {
        writeFile(dir / "bad.vob", bytes);
        try {
            MPEGPS::analyze(dir / "bad.vob", 1, 3600);
            ADD_FAILURE() << "accepted: " << sentence;
        } catch (const VOBError& e) {
            EXPECT_EQ(std::string(e.what()), sentence);
        }
    };
    auto nav = navPack(0);
    std::string navBytes(nav.begin(), nav.end());
    expectError(navBytes + "x", "bad.vob is not a DVD program stream.");
    expectError(navBytes + std::string(2048, '\0'), "bad.vob is not a DVD program stream.");
    auto pad = paddingPack(0);
    expectError(std::string(pad.begin(), pad.end()), "bad.vob has no navigation packs (the encoder did not write DVD-ready video).");
    expectError("", "bad.vob has no navigation packs (the encoder did not write DVD-ready video).");
    EXPECT_THROW(MPEGPS::analyze(dir / "missing.vob", 1, 3600), std::system_error);
}

TEST(VOBAnalysis, VobuIndexAtChapterTimes) {
    VOBStream s;
    s.frameTicks = 3600;
    EXPECT_EQ(s.vobuIndex(0), -1);
    // VOBUs every 0.5 s from 1 s on.
    for (int i = 0; i < 100; ++i) {
        VOBU v;
        v.pack = i;
        v.sptm = 90000 + 45000 * i;
        s.vobus.push_back(v);
    }
    EXPECT_EQ(s.vobuIndex(0), 0);
    EXPECT_EQ(s.vobuIndex(12.3), 25);
    EXPECT_EQ(s.vobuIndex(40), 80);
    EXPECT_EQ(s.vobuIndex(12.49), 25); // half a frame early still counts as the next VOBU
    EXPECT_EQ(s.vobuIndex(1000), 99);
    EXPECT_EQ(s.vobuIndex(std::nan("")), 0);
}

// A stream as ffmpeg's DVD muxer writes it, judged against ffprobe's own packet times.
TEST(VOBAnalysis, FFmpegDVDStream) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    auto file = dir / "t.vob";
    auto made = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=352x288:rate=25:duration=3",
                     "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:v", "mpeg2video", "-b:v", "3000k",
                     "-g", "12", "-bf", "2", "-c:a", "ac3", "-b:a", "192k", "-ar", "48000", "-f", "dvd",
                     "-muxrate", "10080000", "-packetsize", "2048", file.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    auto s = MPEGPS::analyze(file, 3, 3600);
    EXPECT_EQ(s.vobID, 3);
    ASSERT_GE(s.vobus.size(), 5u);

    auto probe = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts",
                      "-of", "csv=p=0", file.string()});
    ASSERT_EQ(probe.status, 0);
    std::set<std::int64_t> pts;
    std::istringstream lines(probe.out);
    // A packet may carry no time of its own ("N/A"): the stream only has to give one to some.
    for (std::string line; std::getline(lines, line);) {
        std::int64_t value = 0;
        if (std::from_chars(line.data(), line.data() + line.size(), value).ec == std::errc()) pts.insert(value);
    }
    ASSERT_FALSE(pts.empty());

    std::int64_t packs = 0;
    for (std::size_t i = 0; i < s.vobus.size(); ++i) {
        const auto& v = s.vobus[i];
        EXPECT_EQ(v.pack, packs);
        packs += v.packs;
        EXPECT_TRUE(pts.count(v.sptm)) << "VOBU " << i << " starts at " << v.sptm;
        EXPECT_FALSE(v.refEnds.empty());
        EXPECT_TRUE(v.audioFirst.count(0) || i + 1 == s.vobus.size());
        if (i + 1 < s.vobus.size()) {
            EXPECT_EQ(v.eptm, s.vobus[i + 1].sptm);
        }
    }
    EXPECT_EQ(packs, s.totalPacks);
    EXPECT_EQ(s.vobus.front().sptm, *pts.begin());
    EXPECT_EQ(s.vobus.back().eptm, *pts.rbegin() + 3600);
    EXPECT_NEAR(s.duration(), 3.0, 0.05);
}
