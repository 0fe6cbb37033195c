#pragma once
// The parts of the Blu-ray check that read one file's structure: the header every BDMV file
// starts with, and a clip's information held against its stream.
#include "outcome/DiscCheckReport.h"

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tamber::DiscCheck {

// A big-endian field; -1 when any of its bytes lies past the end of the file.
inline std::int64_t be(std::span<const std::uint8_t> bytes, std::int64_t at, int width) {
    if (at < 0 || at + width > std::int64_t(bytes.size())) return -1;
    std::int64_t value = 0;
    for (int k = 0; k < width; ++k) value = (value << 8) | bytes[std::size_t(at + k)];
    return value;
}

enum class BDFileKind { index, movieObjects, playlist, clipInfo };

// Tests the type indicator, the version and that every block lies inside the file; adds one
// sentence naming the file (its path under BDMV) at the first fault and returns false.
bool wellFormed(std::span<const std::uint8_t> bytes, const std::string& name, BDFileKind kind, Report& report);

// What a clip's information must agree with, gathered packet by packet while the stream is read.
class StreamFacts {
public:
    void packet(const std::uint8_t* p);

    std::int64_t packets = 0;
    std::set<int> pids;            // the streams of the first programme map
    std::int64_t firstPTS = -1;    // the smallest video PTS, 90 kHz; -1 when none

private:
    int pmtPID_ = -1;
    std::vector<std::uint8_t> pmt_;  // the first programme map, gathered over its packets
    std::size_t pmtLength_ = 0;
    std::set<int> video_;
};

// Adds one sentence when the clip information (already found well formed) does not describe
// the stream: its packet count, its streams or its first time.
void compareClip(std::span<const std::uint8_t> clipInfo, const std::string& id, const StreamFacts& stream,
                 Report& report);

} // namespace tamber::DiscCheck
