#pragma once
// What the copy-or-encode decision knows of one source file: its first real picture stream, its
// first sound stream, and what the packet and MPEG-2 header scans found.
#include <cstdint>
#include <string>

namespace tamber {

struct StreamFacts {
    std::string codec;
    std::string profile;
    int level = 0;  // H.264: ten times the level; HEVC: thirty times
    int width = 0;
    int height = 0;
    double fps = 0;
    bool progressive = true;
    std::string fieldOrder = "progressive";
    double dar = 0;
    std::string pixFmt;
    std::int64_t videoBitRate = 0;
    double maxGOP = 99;  // longest key-frame distance in the first 60 s, seconds
    std::string audioCodec;
    int audioRate = 0;
    int audioChannels = 0;
    std::int64_t audioBitRate = 0;
    bool headerEveryGOP = true;  // MPEG-2 only
    std::int64_t vbvBits = 0;    // MPEG-2 only
    std::int64_t peakBitRate = 0;  // MPEG-2 only
    int rotation = 0;
    std::string transfer;
    std::string primaries;
    bool constantRate = true;

    // High dynamic range: a PQ or HLG transfer.
    bool hdr() const { return transfer == "smpte2084" || transfer == "arib-std-b67"; }

    bool operator==(const StreamFacts&) const = default;
};

} // namespace tamber
