#pragma once
// Whether a video's picture (and sound) can go onto the disc unchanged, and why not. The facts
// of each source file are probed once and kept for the life of the process.
#include "build/StreamFacts.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tamber::Passthrough {

// What the MPEG-2 sequence-header scan found in the first 16 MiB of a file.
struct SequenceHeaders {
    bool everyGOP = false;
    std::int64_t vbvBits = 0;
    std::int64_t peak = 0;

    bool operator==(const SequenceHeaders&) const = default;
};

SequenceHeaders sequenceHeaders(const std::filesystem::path& path);
SequenceHeaders scanSequenceHeaders(const std::uint8_t* bytes, size_t count);

// The facts an ffprobe description (streams and format) gives; none without a picture stream
// other than cover art.
std::optional<StreamFacts> readFacts(const nlohmann::json& description);

// The longest key-frame distance in a packet listing, 99 when it cannot be told.
double keyFrameGap(const std::string& listing);

} // namespace tamber::Passthrough
