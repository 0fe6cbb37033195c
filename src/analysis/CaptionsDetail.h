#pragma once
// The ffprobe side of the caption tracks, for tests.
#include <nlohmann/json.hpp>

#include "analysis/Captions.h"

namespace tamber::Captions {

// One sample of a track as ffprobe reports its packet.
struct Sample {
    double start = 0;    // seconds; not finite when the packet has no time
    double duration = 0; // seconds; not finite when the packet has none
    std::optional<std::string> data;
};

// The stream indexes of the caption tracks of an ffprobe description, in track order.
std::vector<int> captionStreams(const nlohmann::json& description);

// The bytes of ffprobe's hex dump ("00000000: 0005 4865 6c6c 6f   ..Hello" lines); none when the
// dump is malformed.
std::optional<std::string> dumpBytes(std::string_view dump);

// The SRT text of the samples and the number of cues in it.
struct Written {
    std::string text;
    int cues = 0;
};
Written srt(const std::vector<Sample>& samples);

} // namespace tamber::Captions
