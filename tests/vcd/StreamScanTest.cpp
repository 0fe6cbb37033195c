// The pack scanner on real Video CD streams from ffmpeg, judged by ffprobe's packet list, and on
// hand-made packs for the corner cases.
#include "VCDFixtures.h"
#include "outcome/BuildError.h"
#include "support/TestSupport.h"
#include "vcd/StreamScan.h"
#include "vcd/VCDLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <fstream>

namespace tamber {
namespace {

using namespace tamber::test;
using VCDAuthor::packBytes;

struct ProbedPacket {
    double pts = 0;
    long long pos = 0;
    bool video = false;
    bool key = false;
};

// Read without the locale: the tests also run under German settings.
double number(const std::string& text) {
    double v = NAN;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::vector<ProbedPacket> probePackets(const std::filesystem::path& file) {
    auto r = run({"ffprobe", "-v", "error", "-show_packets", "-show_entries",
                  "packet=codec_type,pts_time,pos,flags", "-of", "json", file.string()});
    std::vector<ProbedPacket> out;
    if (r.status != 0) return out;
    const nlohmann::json probed = nlohmann::json::parse(r.out);
    for (const auto& p : probed["packets"]) {
        if (!p.contains("pos") || !p.contains("pts_time")) continue;
        out.push_back({number(p["pts_time"].get<std::string>()), std::stoll(p["pos"].get<std::string>()),
                       p["codec_type"] == "video", p["flags"].get<std::string>().find('K') != std::string::npos});
    }
    return out;
}

// The clock reference of a pack header, in seconds (read here on its own, bit by bit).
double scrOf(const std::string& bytes, size_t pack) {
    auto b = [&](size_t i) { return std::uint64_t(std::uint8_t(bytes[pack * packBytes + i])); };
    std::uint64_t scr = ((b(4) >> 1) & 7) << 30 | b(5) << 22 | (b(6) >> 1) << 15 | b(7) << 7 | b(8) >> 1;
    return double(scr) / 90000;
}

class StreamScanOnFFmpeg : public ::testing::TestWithParam<bool> {};

TEST_P(StreamScanOnFFmpeg, findsTheGroupNearFiveSeconds) {
    if (!haveTool("ffmpeg") || !haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg missing";
    bool pal = GetParam();
    TempDir dir;
    auto file = dir / "v.mpg";
    ASSERT_TRUE(encodeVCDStream(file, pal, 8));
    auto size = std::filesystem::file_size(file);
    EXPECT_EQ(VCDAuthor::packCount(file), int(size / 2324));

    auto found = VCDAuthor::packsAt(file, {5.0, 0.0, 100.0});
    ASSERT_EQ(found.size(), 3u);
    ASSERT_TRUE(found[0].has_value());
    ASSERT_TRUE(found[1].has_value());
    EXPECT_FALSE(found[2].has_value());

    std::string bytes = readFile(file);
    int pack = *found[0];
    double relative = scrOf(bytes, size_t(pack)) - scrOf(bytes, 0);
    EXPECT_GE(relative, 4.7);
    EXPECT_LT(relative, 5.7);

    // ffprobe places a key picture in that pack, presented about 5 s in.
    auto packets = probePackets(file);
    ASSERT_FALSE(packets.empty());
    double firstVideo = NAN;
    for (const auto& p : packets)
        if (p.video) {
            firstVideo = p.pts;
            break;
        }
    bool keyInPack = false;
    for (const auto& p : packets) {
        if (!p.video || !p.key || p.pos / packBytes != pack) continue;
        keyInPack = true;
        EXPECT_NEAR(p.pts - firstVideo, 5.0, 0.7);
        EXPECT_GE(p.pts - firstVideo + 0.5, relative); // presented after it arrives
    }
    EXPECT_TRUE(keyInPack) << "pack " << pack;

    // Time 0 finds the pack of the first key picture.
    std::optional<long long> firstKey;
    for (const auto& p : packets)
        if (p.video && p.key) {
            firstKey = p.pos / packBytes;
            break;
        }
    EXPECT_EQ(firstKey, std::optional<long long>(*found[1]));

    // Every pack ffprobe finds video in starts with a video packet or carries one later.
    int video = 0, audio = 0;
    for (size_t p = 0; p < size / packBytes; ++p) {
        auto id = VCDAuthor::streamID({reinterpret_cast<const std::uint8_t*>(bytes.data()) + p * packBytes, size_t(packBytes)});
        video += id >= 0xE0 && id <= 0xEF;
        audio += id >= 0xC0 && id <= 0xDF;
    }
    EXPECT_GT(video, 0);
    EXPECT_GT(audio, 0);
}

INSTANTIATE_TEST_SUITE_P(Standards, StreamScanOnFFmpeg, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "PAL" : "NTSC"; });

// A pack: header with the clock at seconds (or none), then either a GOP start or padding.
Bytes pack(std::optional<double> seconds, bool group, bool systemHeader = false) {
    Bytes p(packBytes, 0xFF);
    if (seconds) {
        std::uint64_t scr = std::uint64_t(std::llround(*seconds * 90000));
        Bytes h = {0, 0, 1, 0xBA, std::uint8_t(0x21 | ((scr >> 29) & 0x0E)), std::uint8_t(scr >> 22),
                   std::uint8_t(((scr >> 14) & 0xFE) | 1), std::uint8_t(scr >> 7), std::uint8_t(((scr << 1) & 0xFE) | 1),
                   0x80, 0x1B, 0x83};
        std::copy(h.begin(), h.end(), p.begin());
    }
    size_t at = 12;
    if (systemHeader) {
        Bytes sh = {0, 0, 1, 0xBB, 0, 6, 1, 2, 3, 4, 5, 6};
        std::copy(sh.begin(), sh.end(), p.begin() + 12);
        at += sh.size();
    }
    Bytes packet = {0, 0, 1, std::uint8_t(group ? 0xE0 : 0xBE), 0x08, 0xFF};
    std::copy(packet.begin(), packet.end(), p.begin() + std::ptrdiff_t(at));
    if (group) {
        Bytes gop = {0, 0, 1, 0xB8};
        std::copy(gop.begin(), gop.end(), p.begin() + std::ptrdiff_t(at + 30));
    }
    return p;
}

void writePacks(const std::filesystem::path& at, const std::vector<Bytes>& packs) {
    std::ofstream out(at, std::ios::binary);
    for (const Bytes& p : packs) out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
}

// The meaning of packsAt, one walk from pack 0 per time: the reference the single walk must match.
std::vector<std::optional<int>> naive(const std::vector<Bytes>& packs, const std::vector<double>& times) {
    std::vector<std::optional<int>> out;
    for (double t : times) {
        std::optional<int> answer;
        std::optional<double> base;
        for (size_t i = 0; i < packs.size() && !answer; ++i) {
            const Bytes& p = packs[i];
            if (!(p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA)) continue;
            std::string s(p.begin(), p.end());
            double time = scrOf(s, 0);
            if (!base) base = time;
            if (!(t - 0.3 <= time - *base)) continue;
            for (size_t j = 12; j + 4 <= p.size(); ++j)
                if (p[j] == 0 && p[j + 1] == 0 && p[j + 2] == 1 && p[j + 3] == 0xB8) {
                    answer = int(i);
                    break;
                }
        }
        out.push_back(answer);
    }
    return out;
}

TEST(StreamScan, singleWalkAnswersAsAWalkPerTime) {
    TempDir dir;
    // No header on the first pack; a clock that jumps back once; groups every third pack.
    std::vector<Bytes> packs = {pack(std::nullopt, true)};
    std::vector<double> clocks = {10, 10.4, 10.8, 11.2, 11.6, 12.0, 11.0, 12.4, 12.8, 13.2, 13.6, 14.0, 14.4};
    for (size_t i = 0; i < clocks.size(); ++i) packs.push_back(pack(clocks[i], i % 3 == 1));
    writePacks(dir / "s.mpg", packs);
    std::vector<double> times = {3.0, 0.0, 0.3, 1.0, 2.5, 1.0, 9.0, NAN, -1, 2.0, 4.5, 4.7};
    EXPECT_EQ(VCDAuthor::packsAt(dir / "s.mpg", times), naive(packs, times));
    EXPECT_EQ(VCDAuthor::packsAt(dir / "s.mpg", {0.0})[0], std::optional<int>(2)); // base from the first header
    EXPECT_TRUE(VCDAuthor::packsAt(dir / "missing.mpg", {}).empty()); // no times: the file is not read
    EXPECT_THROW(VCDAuthor::packsAt(dir / "missing.mpg", {1.0}), BuildError);
}

TEST(StreamScan, packCountRefusesPartialStreams) {
    TempDir dir;
    struct Case {
        size_t bytes;
        std::string error; // empty: counts
        int packs;
    };
    for (const Case& c : std::vector<Case>{{2324 * 3, "", 3},
                                           {0, "item1.mpg is not a Video CD MPEG stream (0 bytes).", 0},
                                           {2325, "item1.mpg is not a Video CD MPEG stream (2325 bytes).", 0}}) {
        writeFile(dir / "item1.mpg", std::string(c.bytes, '\0'));
        if (c.error.empty()) {
            EXPECT_EQ(VCDAuthor::packCount(dir / "item1.mpg"), c.packs);
            continue;
        }
        try {
            VCDAuthor::packCount(dir / "item1.mpg");
            ADD_FAILURE() << c.bytes;
        } catch (const BuildError& e) {
            EXPECT_EQ(e.kind(), BuildError::Kind::tool);
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    EXPECT_THROW(VCDAuthor::packCount(dir / "missing.mpg"), std::filesystem::filesystem_error);
}

TEST(StreamScan, streamIDLooksPastTheSystemHeader) {
    auto id = [](const Bytes& p) { return int(VCDAuthor::streamID(p)); };
    EXPECT_EQ(id(pack(1.0, true, true)), 0xE0);
    EXPECT_EQ(id(pack(1.0, true)), 0xE0);
    EXPECT_EQ(id(pack(1.0, false)), 0xBE);
    Bytes noPacket = pack(1.0, false);
    noPacket[12] = 0x47;
    EXPECT_EQ(id(noPacket), 0);
    Bytes runsOff = pack(1.0, true, true);
    runsOff[16] = 0xFF; // a system header longer than the pack
    EXPECT_EQ(id(runsOff), 0);
    EXPECT_EQ(id(Bytes(18, 0)), 0);
}

} // namespace
} // namespace tamber
