// The transport-stream tools on a clip made by ffmpeg, judged by ffprobe and ffmpeg's decoder.
#include "bluray/HDClip.h"
#include "bluray/M2TS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <unistd.h>
#include <sstream>

namespace tamber {
namespace {

using namespace test;

#define REQUIRE_CLIP(clip)                                                                 \
    std::string why;                                                                       \
    const auto clip = hdClip(&why);                                                        \
    if (!haveTool("ffprobe")) GTEST_SKIP() << "ffprobe missing";                           \
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";                             \
    ASSERT_TRUE(clip) << why

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// The video packets' PTS as ffprobe reads them (90 kHz), and which are key frames.
struct VideoPacket {
    std::int64_t pts;
    bool key;
};

std::vector<VideoPacket> videoPackets(const std::filesystem::path& file) {
    const auto probed = run({"ffprobe", "-v", "error", "-select_streams", "v", "-show_packets", "-show_entries",
                             "packet=pts,flags", "-of", "csv=p=0", file.string()});
    EXPECT_EQ(probed.status, 0) << probed.err;
    std::vector<VideoPacket> out;
    for (const auto& line : lines(probed.out)) out.push_back({std::stoll(line), line.find(",K") != std::string::npos});
    return out;
}

// Each stream once, as "codec,id" (ffprobe lists the programme's streams, then the file's).
std::vector<std::string> streamIDs(const std::filesystem::path& file) {
    const auto probed = run({"ffprobe", "-v", "error", "-show_entries", "stream=id,codec_name", "-of", "csv=p=0",
                             file.string()});
    EXPECT_EQ(probed.status, 0) << probed.err;
    std::vector<std::string> out;
    for (const auto& line : lines(probed.out))
        if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
    return out;
}

std::string decodeErrors(const std::filesystem::path& file) {
    const auto decoded = run({"ffmpeg", "-v", "error", "-nostdin", "-i", file.string(), "-f", "null", "-"});
    return decoded.status == 0 ? decoded.err : "exit " + std::to_string(decoded.status) + ": " + decoded.err;
}

std::int64_t nullPackets(const std::string& bytes) {
    std::int64_t count = 0;
    for (size_t at = 0; at + 192 <= bytes.size(); at += 192)
        count += (std::uint8_t(bytes[at + 5]) & 0x1F) == 0x1F && std::uint8_t(bytes[at + 6]) == 0xFF;
    return count;
}

TEST(M2TSClip, CompactKeepsAPlayableStream) {
    REQUIRE_CLIP(clip);
    TempDir dir;
    const auto file = copyOfClip(*clip, dir / "00001.m2ts");
    const std::string before = readFile(file);
    ASSERT_GT(nullPackets(before), 0) << "the clip should carry null packets to drop";

    M2TS::compact(file, 48'000'000);
    const std::string after = readFile(file);
    EXPECT_EQ(after.size() % 6144, 0u);
    EXPECT_LT(after.size(), before.size());
    EXPECT_LT(nullPackets(after), 32);  // only the padding of the last aligned unit
    EXPECT_EQ(streamIDs(file), (std::vector<std::string>{"h264,0x1011", "ac3,0x1100"}));
    EXPECT_EQ(decodeErrors(file), "");
    EXPECT_FALSE(std::filesystem::exists(dir / ".compact-00001.m2ts"));
}

TEST(M2TSClip, ScanFindsTheKeyFramesFFprobeSees) {
    REQUIRE_CLIP(clip);
    TempDir dir;
    const auto file = copyOfClip(*clip, dir / "00001.m2ts");
    M2TS::compact(file, 48'000'000);
    const M2TSInfo info = M2TS::scan(file);

    const auto packets = videoPackets(file);
    ASSERT_FALSE(packets.empty());
    std::int64_t first = packets[0].pts, last = packets[0].pts;
    std::vector<std::int64_t> keys;
    for (const auto& p : packets) {
        first = std::min(first, p.pts);
        last = std::max(last, p.pts);
        if (p.key) keys.push_back(p.pts);
    }
    EXPECT_EQ(info.firstPTS, first);
    EXPECT_EQ(info.lastPTS, last);
    EXPECT_EQ(info.packets * 192, std::int64_t(std::filesystem::file_size(file)));
    EXPECT_EQ(info.videoPID, 0x1011);

    ASSERT_GE(info.entries.size(), 6u);
    std::vector<std::int64_t> entryTimes;
    for (const auto& e : info.entries) entryTimes.push_back(e.pts);
    EXPECT_EQ(entryTimes, keys);
    for (size_t i = 0; i < info.entries.size(); ++i) {
        const auto& e = info.entries[i];
        EXPECT_GT(e.size, 0) << i;
        EXPECT_EQ(e.size % 192, 0) << i;
        EXPECT_LE(e.spn * 192 + e.size, std::int64_t(std::filesystem::file_size(file))) << i;
        if (i > 0) {
            EXPECT_GE(e.spn * 192, info.entries[i - 1].spn * 192 + info.entries[i - 1].size) << i;
        }
    }
}

TEST(M2TSClip, SetStreamTypeRewritesEveryPMT) {
    REQUIRE_CLIP(clip);
    TempDir dir;
    const auto file = copyOfClip(*clip, dir / "00001.m2ts");
    const std::string original = readFile(file);
    const int pmtPID = M2TS::scan(file).pmtPID;

    // AC-3 declared as Blu-ray LPCM: ffprobe takes the new type only from a table whose CRC holds.
    M2TS::setStreamType(file, 0x1100, 0x80);
    EXPECT_EQ(streamIDs(file), (std::vector<std::string>{"h264,0x1011", "pcm_bluray,0x1100"}));
    const std::string patched = readFile(file);
    ASSERT_EQ(patched.size(), original.size());
    int tables = 0;
    for (size_t at = 0; at + 192 <= patched.size(); at += 192) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(patched.data() + at);
        if (((p[5] & 0x1F) << 8 | p[6]) != pmtPID || !(p[5] & 0x40)) continue;
        const size_t payload = 8 + (p[7] & 0x20 ? 1 + p[8] : 0);
        const std::uint8_t* s = p + payload + 1 + p[payload];
        const size_t length = size_t(s[1] & 0x0F) << 8 | s[2];
        EXPECT_EQ(M2TS::crc32mpeg(s, 3 + length), 0u) << "a table's CRC at " << at;  // data and CRC check to 0
        bool found = false;
        for (const std::uint8_t* e = s + 12 + ((s[10] & 0x0F) << 8 | s[11]); e + 5 <= s + 3 + length - 4;
             e += 5 + ((e[3] & 0x0F) << 8 | e[4])) {
            if (((e[1] & 0x1F) << 8 | e[2]) != 0x1100) continue;
            EXPECT_EQ(e[0], 0x80) << at;
            found = true;
        }
        EXPECT_TRUE(found) << at;
        ++tables;
    }
    EXPECT_GT(tables, 1);

    // Back to AC-3: the very bytes ffmpeg wrote.
    M2TS::setStreamType(file, 0x1100, 0x81);
    EXPECT_TRUE(readFile(file) == original);
    EXPECT_EQ(decodeErrors(file), "");
}

// Compacting a clip as the multiplexer writes it (through a pipe, in pieces that cut packets)
// gives the bytes of compacting, and declaring a stream type, once it is written; a file left
// under the name as a second name of another file (a cache entry) is replaced, never written
// through.
TEST(M2TSClip, CompactingAsWrittenGivesTheBytesOfCompactingAfter) {
    REQUIRE_CLIP(clip);
    struct Case {
        std::optional<std::pair<int, std::uint8_t>> streamType;
        size_t piece;
    } cases[] = {{std::nullopt, 1000}, {std::nullopt, 1 << 20}, {std::pair<int, std::uint8_t>{0x1100, 0x80}, 777}};
    for (const Case& c : cases) {
        TempDir dir;
        const auto after = copyOfClip(*clip, dir / "after.m2ts");
        M2TS::compact(after, 48'000'000);
        if (c.streamType) M2TS::setStreamType(after, c.streamType->first, c.streamType->second);

        const std::string padded = readFile(*clip);
        const auto written = dir / "00001.m2ts";
        writeFile(dir / "entry.m2ts", "a cache entry");
        std::filesystem::create_hard_link(dir / "entry.m2ts", written);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread muxer([&] {
            for (size_t at = 0; at < padded.size(); at += c.piece) {
                const size_t n = std::min(c.piece, padded.size() - at);
                for (size_t done = 0; done < n;) {
                    const ssize_t w = ::write(ends[1], padded.data() + at + done, n - done);
                    if (w <= 0) break;
                    done += size_t(w);
                }
            }
            ::close(ends[1]);
        });
        M2TS::compactStream(ends[0], written, 48'000'000, c.streamType);
        muxer.join();
        ::close(ends[0]);
        EXPECT_TRUE(readFile(written) == readFile(after)) << c.piece;
        EXPECT_EQ(readFile(dir / "entry.m2ts"), "a cache entry") << c.piece;
    }
}

// A stream cut inside a packet is refused, and no half-written clip stays.
TEST(M2TSClip, CompactingAsWrittenRefusesACutPacket) {
    TempDir dir;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string cut(192 * 3 + 100, '\x47');
    ASSERT_EQ(::write(ends[1], cut.data(), cut.size()), ssize_t(cut.size()));
    ::close(ends[1]);
    try {
        M2TS::compactStream(ends[0], dir / "00001.m2ts", 48'000'000);
        ADD_FAILURE() << "a cut packet was taken";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "00001.m2ts is not a 192-byte packet stream.");
    }
    ::close(ends[0]);
    EXPECT_FALSE(std::filesystem::exists(dir / "00001.m2ts"));
}

} // namespace
} // namespace tamber
