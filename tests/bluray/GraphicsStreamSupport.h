#pragma once
// Reading back the ".sup" graphics streams we write, and showing their button pictures the way
// ffmpeg's presentation-graphics decoder shows them.
#include "bluray/IGEncoder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tamber::test {

struct FramedSegment {
    std::uint8_t type = 0;
    std::uint32_t pts = 0;
    std::uint32_t dts = 0;
    Bytes body;
};

inline std::vector<FramedSegment> framedSegments(const Bytes& sup) {
    std::vector<FramedSegment> out;
    auto u32 = [&](size_t at) {
        return std::uint32_t(sup[at]) << 24 | std::uint32_t(sup[at + 1]) << 16 | std::uint32_t(sup[at + 2]) << 8 | sup[at + 3];
    };
    size_t at = 0;
    while (at + 13 <= sup.size()) {
        EXPECT_EQ(sup[at], 'P');
        EXPECT_EQ(sup[at + 1], 'G');
        const size_t length = size_t(sup[at + 11]) << 8 | sup[at + 12];
        if (at + 13 + length > sup.size()) break;
        out.push_back({sup[at + 10], u32(at + 2), u32(at + 6),
                       Bytes(sup.begin() + std::ptrdiff_t(at + 13), sup.begin() + std::ptrdiff_t(at + 13 + length))});
        at += 13 + length;
    }
    EXPECT_EQ(at, sup.size()) << "bytes after the last whole segment";
    return out;
}

// The packets ffprobe reads from a .sup file: their presentation times in 90 kHz ticks. Its
// stream-facts guess would run the presentation-graphics decoder, which knows no interactive
// segments, so only the demuxer reads the stream.
inline std::vector<long long> probedTimes(const std::filesystem::path& sup, std::string* errors) {
    const auto r = run({"ffprobe", "-v", "error", "-nofind_stream_info", "-show_packets", "-show_entries", "packet=pts",
                        "-of", "compact=p=0:nk=1", sup.string()});
    *errors = r.err + (r.status == 0 ? "" : " (exit " + std::to_string(r.status) + ")");
    std::vector<long long> out;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        if (end > start) out.push_back(std::stoll(r.out.substr(start, end - start)));
    return out;
}

// One object of our stream (its object segments and our palette) framed as a presentation-graphics
// display set that shows it at (x, y); ffmpeg's PGS decoder draws that over a black picture.
inline Bytes presentation(const std::vector<FramedSegment>& ours, int objectID, int x, int y, int width, int height) {
    ByteWriter sup;
    auto segment = [&](std::uint8_t type, const Bytes& body) {
        sup.bytes({'P', 'G', 0, 0, 0, 0, 0, 0, 0, 0, type});
        sup.u16(std::int64_t(body.size()));
        sup.bytes(body);
    };
    int w = 0, h = 0;
    std::vector<Bytes> objects;
    for (const auto& s : ours) {
        if (s.type != IGEncoder::odsType || (s.body[0] << 8 | s.body[1]) != objectID) continue;
        if (s.body[3] & 0x80) {
            w = s.body[7] << 8 | s.body[8];
            h = s.body[9] << 8 | s.body[10];
        }
        Bytes body = s.body;
        body[0] = 0;
        body[1] = 0;
        objects.push_back(body);
    }
    ByteWriter pcs;
    pcs.u16(width);
    pcs.u16(height);
    pcs.bytes({0x40, 0x00, 0x00, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    pcs.u16(x);
    pcs.u16(y);
    segment(0x16, pcs.data);
    ByteWriter wds;
    wds.bytes({0x01, 0x00});
    for (int v : {x, y, w, h}) wds.u16(v);
    segment(0x17, wds.data);
    for (const auto& s : ours)
        if (s.type == IGEncoder::pdsType) {
            segment(IGEncoder::pdsType, s.body);
            break;
        }
    for (const auto& body : objects) segment(IGEncoder::odsType, body);
    segment(IGEncoder::endType, {});
    return sup.data;
}

// The RGB picture of a presentation stream drawn over black, or an empty string when ffmpeg failed.
inline std::string shownOverBlack(const std::filesystem::path& sup, int width, int height, std::string* errors) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const auto r = run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=black:s=" + size + ":r=25:d=0.08", "-i",
                        sup.string(), "-filter_complex", "[0:v][1:s]overlay=format=rgb,format=rgb24", "-f", "rawvideo",
                        "-"});
    *errors = r.err;
    const size_t frame = size_t(width) * size_t(height) * 3;
    if (r.status != 0 || r.out.size() < 2 * frame) return {};
    return r.out.substr(frame, frame);  // the second frame shows the set
}

inline std::array<int, 3> pixelAt(const std::string& rgb, int width, int x, int y) {
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {std::uint8_t(rgb[at]), std::uint8_t(rgb[at + 1]), std::uint8_t(rgb[at + 2])};
}

} // namespace tamber::test
