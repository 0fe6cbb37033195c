// The transport-stream tools on a clip made by ffmpeg, judged by ffprobe and ffmpeg's decoder.
#include "bluray/HDClip.h"
#include "bluray/M2TS.h"
#include "bluray/PopUpMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <fcntl.h>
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

// The timing of a stream as a decoder sees it: for each packet its arrival time (unwrapped, 27 MHz),
// and for packets starting a PES or carrying a clock reference, those values.
struct Timed {
    int pid;
    std::int64_t arrival;
    std::int64_t decoding = -1;  // 90 kHz, DTS else PTS, of a PES starting here
    std::int64_t clock = -1;     // 27 MHz, the clock reference carried
};

std::vector<Timed> timing(const std::string& bytes) {
    std::vector<Timed> out;
    std::int64_t high = 0, last = -1;
    for (size_t at = 0; at + 192 <= bytes.size(); at += 192) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        const std::int64_t ats = std::int64_t(p[0] & 0x3F) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        if (last >= 0 && ats < last) high += std::int64_t(1) << 30;
        last = ats;
        Timed t{(p[5] & 0x1F) << 8 | p[6], high + ats};
        size_t payload = 8;
        if (p[7] & 0x20) {
            payload += 1 + p[8];
            if (p[8] >= 7 && (p[9] & 0x10)) {
                const std::int64_t base = std::int64_t(p[10]) << 25 | p[11] << 17 | p[12] << 9 | p[13] << 1 | p[14] >> 7;
                t.clock = base * 300 + ((p[14] & 1) << 8 | p[15]);
            }
        }
        const std::uint8_t* pes = p + payload;
        if ((p[5] & 0x40) && payload + 19 <= 192 && pes[0] == 0 && pes[1] == 0 && pes[2] == 1 && (pes[7] & 0x80)) {
            const std::uint8_t* f = (pes[7] & 0xC0) == 0xC0 ? pes + 14 : pes + 9;
            t.decoding = std::int64_t(f[0] >> 1 & 7) << 30 | f[1] << 22 | (f[2] >> 1) << 15 | f[3] << 7 | f[4] >> 1;
        }
        out.push_back(t);
    }
    return out;
}

// ffmpeg's multiplex of the clip's streams at a variable rate, as the Blu-ray author asks for it.
auto muxAtAVariableRate(const std::filesystem::path& clip, const std::filesystem::path& to) {
    return run({"ffmpeg", "-v", "error", "-nostdin", "-copyts", "-i", clip.string(), "-map", "0", "-c", "copy", "-f",
                "mpegts", "-mpegts_m2ts_mode", "1", "-mpegts_copyts", "1", "-streamid", "0:0x1011", "-streamid",
                "1:0x1100", "-pcr_period", "30", to.string()});
}

// Times the stream in `from` into `to` as the build times ffmpeg's output, with `graphics`
// joining it when given.
void timeFile(const std::filesystem::path& from, const std::filesystem::path& to, std::int64_t rate,
              M2TS::GraphicsStream* graphics = nullptr) {
    const int input = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0) << from;
    const struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } closing{input};
    M2TS::compactStream(input, to, rate, std::nullopt, M2TS::Arrival::assigned, graphics);
}

// ffmpeg multiplexing the clip's streams at a variable rate, with our own arrival times, gives a
// stream a decoder can take as it takes ffmpeg's constant-rate one: the same pictures, packets on
// the rate's grid, each PES arriving before its decoding time and at most 0.7 s ahead, a clock
// reference at least every 30 ms (plus a packet) that matches the arrival time, and each picture
// arriving as far ahead of its decoding as in ffmpeg's constant-rate multiplex.
TEST(M2TSClip, ArrivalTimesGivenToAVariableRateStream) {
    REQUIRE_CLIP(clip);
    TempDir dir;
    const auto variable = dir / "variable.m2ts";
    const auto muxed = muxAtAVariableRate(*clip, variable);
    ASSERT_EQ(muxed.status, 0) << muxed.err;
    const auto written = dir / "00001.m2ts";
    constexpr std::int64_t rate = 16'000'000, step = 40'608'000'000 / rate;
    timeFile(variable, written, rate);

    const std::string ours = readFile(written);
    EXPECT_EQ(ours.size() % 6144, 0u);
    EXPECT_LT(nullPackets(ours), 32);
    EXPECT_EQ(streamIDs(written), (std::vector<std::string>{"h264,0x1011", "ac3,0x1100"}));
    EXPECT_EQ(decodeErrors(written), "");
    std::vector<std::int64_t> theirPTS, ourPTS;
    for (const auto& v : videoPackets(*clip)) theirPTS.push_back(v.pts);
    for (const auto& v : videoPackets(written)) ourPTS.push_back(v.pts);
    EXPECT_EQ(ourPTS, theirPTS);

    // Each picture's lead: how long before its decoding time its first packet arrives (27 MHz).
    const auto leads = [](const std::vector<Timed>& packets) {
        std::int64_t offset = 0;  // the clock reference's value less the arrival time
        for (const Timed& t : packets)
            if (t.clock >= 0) {
                offset = t.clock - t.arrival;
                break;
            }
        std::vector<std::int64_t> out;
        for (const Timed& t : packets)
            if (t.pid == 0x1011 && t.decoding >= 0) out.push_back(t.decoding * 300 - (t.arrival + offset));
        return out;
    };
    const auto packets = timing(ours);
    ASSERT_FALSE(packets.empty());
    std::int64_t lastClock = -1;
    int clocks = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        const Timed& t = packets[i];
        if (i > 0) {
            const std::int64_t gap = t.arrival - packets[i - 1].arrival;
            ASSERT_GE(gap, step) << i;
            ASSERT_EQ(gap % step, 0) << i;
        }
        if (t.clock >= 0) {
            EXPECT_EQ(t.clock & 0x3FFFFFFF, t.arrival & 0x3FFFFFFF) << i;
            if (lastClock >= 0) EXPECT_LE(t.clock - lastClock, 810'000 + step) << i;
            lastClock = t.clock;
            ++clocks;
        }
    }
    EXPECT_GT(clocks, 150);  // 6 s at one every 30 ms at least

    const auto ourLeads = leads(packets), theirLeads = leads(timing(readFile(*clip)));
    ASSERT_EQ(ourLeads.size(), theirLeads.size());
    for (size_t i = 0; i < ourLeads.size(); ++i) {
        EXPECT_GT(ourLeads[i], 0) << "picture " << i << " arrives after its decoding time";
        EXPECT_LE(ourLeads[i], 63'000 * 300 + step) << i;
        EXPECT_NEAR(double(ourLeads[i]), double(theirLeads[i]), 27'000.0) << "picture " << i;  // within 1 ms
    }
}

// A stream whose last whole block holds nothing to time (ffmpeg's padding and clock-only packets,
// which the timing makes anew) is timed as the same stream without them: a block that gives no
// packet is written as nothing, never reported as a failed write.
TEST(M2TSClip, ABlockWithNothingToTimeWritesNothing) {
    REQUIRE_CLIP(clip);
    TempDir dir;
    const auto variable = dir / "variable.m2ts";
    const auto muxed = muxAtAVariableRate(*clip, variable);
    ASSERT_EQ(muxed.status, 0) << muxed.err;
    const std::string stream = readFile(variable);
    ASSERT_EQ(stream.size() % 192, 0u);
    std::string nullPacket(192, '\xFF');
    nullPacket.replace(0, 8, std::string("\x00\x00\x00\x00\x47\x1F\xFF\x10", 8));
    constexpr size_t block = 8192;  // packets the timing reads at a time
    const size_t packets = stream.size() / 192;
    const auto padded = [&](size_t count) {
        std::string out = stream;
        for (size_t n = 0; n < count; ++n) out += nullPacket;
        return out;
    };
    // Padding to the end of the stream's last block and then a whole block of it; and only up to
    // the end of that block, so that the last read finds the stream ended.
    const size_t toBlockEnd = (block - packets % block) % block;
    const std::string ends[] = {padded(toBlockEnd + block), padded(toBlockEnd)};
    const auto timed = [&](const std::string& input, const std::filesystem::path& to) {
        const auto from = dir / "input.m2ts";
        writeFile(from, input);
        timeFile(from, to, 16'000'000);
        return readFile(to);
    };
    const std::string plain = timed(stream, dir / "plain.m2ts");
    for (size_t i = 0; i < std::size(ends); ++i) {
        std::string ours;
        ASSERT_NO_THROW(ours = timed(ends[i], dir / "padded.m2ts")) << i;
        EXPECT_TRUE(ours == plain) << i;
    }
}

// The PES of one PID, whole, in file order.
std::vector<std::string> pesOf(const std::string& bytes, int wanted) {
    std::vector<std::string> out;
    for (size_t at = 0; at + 192 <= bytes.size(); at += 192) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        if (((p[5] & 0x1F) << 8 | p[6]) != wanted || !(p[7] & 0x10)) continue;
        const size_t payload = 8 + (p[7] & 0x20 ? 1 + p[8] : 0);
        if (payload >= 192) continue;
        if (p[5] & 0x40) out.emplace_back();
        if (!out.empty()) out.back().append(bytes.data() + at + payload, 192 - payload);
    }
    return out;
}

// A stream's PMT entries as "type/pid", from its first programme map.
std::vector<std::string> mapEntries(const std::string& bytes) {
    for (size_t at = 0; at + 192 <= bytes.size(); at += 192) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        if (((p[5] & 0x1F) << 8 | p[6]) != 0x100 || !(p[5] & 0x40)) continue;
        const size_t payload = 8 + (p[7] & 0x20 ? 1 + p[8] : 0);
        const std::uint8_t* s = p + payload + 1 + p[payload];
        const size_t length = size_t(s[1] & 0x0F) << 8 | s[2];
        EXPECT_EQ(M2TS::crc32mpeg(s, 3 + length), 0u);
        std::vector<std::string> out;
        for (const std::uint8_t* e = s + 12 + ((s[10] & 0x0F) << 8 | s[11]); e + 5 <= s + 3 + length - 4;
             e += 5 + ((e[3] & 0x0F) << 8 | e[4])) {
            char text[16];
            std::snprintf(text, sizeof text, "%02x/%04x", e[0], (e[1] & 0x1F) << 8 | e[2]);
            out.push_back(text);
        }
        return out;
    }
    return {};
}

class TestSets : public M2TS::GraphicsStream {
public:
    TestSets(PopUpMenu::Rows rows, std::int64_t length) : sets_(rows, {1, 0, 0, 1}, {0, 0, 1, 1}, 3, PopUpMenu::Layout::full), length_(length) {}
    void start(std::int64_t first) override {
        first_ = first;
        sets_.between(first, first + length_);
    }
    Bytes next() override { return sets_.next(); }
    std::int64_t first_ = -1;

private:
    PopUpMenu::DisplaySets sets_;
    std::int64_t length_;
};

// A pop-up's graphics joined while the arrival times are given carry, PES for PES, the bytes
// ffmpeg writes when it multiplexes the same ".sup" stream with the clip; the programme map
// declares them as interactive graphics; each set arrives before it is decoded; and a stream timed
// so, timed again with the graphics, gives the same.
TEST(M2TSClip, GraphicsJoinAsTheStreamIsTimed) {
    REQUIRE_CLIP(clip);
    TempDir dir;
    const auto variable = dir / "variable.m2ts";
    const auto muxed = muxAtAVariableRate(*clip, variable);
    ASSERT_EQ(muxed.status, 0) << muxed.err;
    const M2TSInfo info = M2TS::scan(*clip);
    const PopUpMenu::Rows rows{{{"Menu", {}}, {"Sound: English", {}}}};
    const std::int64_t length = info.lastPTS - info.firstPTS;

    TestSets sets(rows, length);
    timeFile(variable, dir / "ours.m2ts", 48'000'000, &sets);
    EXPECT_EQ(sets.first_, info.firstPTS);
    const std::string ours = readFile(dir / "ours.m2ts");

    const Bytes sup = PopUpMenu::graphics(rows, {1, 0, 0, 1}, {0, 0, 1, 1}, 3, info.firstPTS, info.lastPTS,
                                          PopUpMenu::Layout::full);
    writeFile(dir / "popup.sup", std::string(sup.begin(), sup.end()));
    const auto theirs = run({"ffmpeg", "-v", "quiet", "-nostdin", "-copyts", "-i", variable.string(), "-i",
                             (dir / "popup.sup").string(), "-map", "0:v", "-map", "0:a", "-map", "1:0", "-c", "copy",
                             "-f", "mpegts", "-mpegts_m2ts_mode", "1", "-mpegts_copyts", "1", "-streamid", "0:0x1011",
                             "-streamid", "1:0x1100", "-streamid", "2:0x1400", (dir / "theirs.m2ts").string()});
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    const auto ourSets = pesOf(ours, 0x1400), theirSets = pesOf(readFile(dir / "theirs.m2ts"), 0x1400);
    ASSERT_FALSE(ourSets.empty());
    ASSERT_EQ(ourSets.size(), theirSets.size());
    for (size_t i = 0; i < ourSets.size(); ++i) {
        // Both end in stuffing the PES length leaves out.
        const size_t size = 6 + (std::uint8_t(theirSets[i][4]) << 8 | std::uint8_t(theirSets[i][5]));
        ASSERT_GE(ourSets[i].size(), size) << i;
        EXPECT_EQ(ourSets[i].substr(0, size), theirSets[i].substr(0, size)) << "PES " << i;
    }
    EXPECT_EQ(mapEntries(ours), (std::vector<std::string>{"1b/1011", "81/1100", "91/1400"}));
    EXPECT_EQ(decodeErrors(dir / "ours.m2ts"), "");

    for (const Timed& t : timing(ours))
        if (t.pid == 0x1400 && t.decoding >= 0) {
            EXPECT_GT(t.decoding * 300, t.arrival) << "a set after its decoding time";
        }

    // Timed once more with the same graphics, from the stream timed without them.
    TestSets again(rows, length);
    timeFile(variable, dir / "plain.m2ts", 48'000'000);
    timeFile(dir / "plain.m2ts", dir / "again.m2ts", 48'000'000, &again);
    EXPECT_TRUE(readFile(dir / "again.m2ts") == ours);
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
