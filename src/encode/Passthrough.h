#pragma once
// Whether a video's picture (and sound) can go onto the disc unchanged, and why not. The facts
// of each source file are probed once and kept for the life of the process.
#include "encode/DiscKindFacts.h"
#include "encode/PassthroughDecision.h"
#include "encode/StreamFacts.h"
#include "model/Project.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tamber::Passthrough {

// The verdict for one item under the project's disc settings and its kind's rate limits. Without
// facts, the cached facts of its file are used ("not checked yet" when there are none).
Decision decide(const MediaItem& item, const Project& project, const DiscKindFacts& kind,
                const std::optional<StreamFacts>& facts = std::nullopt);

// The DVD peak-rate test: none when a copied MPEG-2 picture leaves room for the item's sound
// and subtitles, otherwise the reason.
std::optional<std::string> dvdPeakProblem(const StreamFacts& f, const MediaItem& item, const Project& project);

// Probes every distinct video file of the project, in parallel, and returns when all are done.
void prepare(const Project& project);

// The facts of a file, from the cache or probed now; none when it has no picture to probe.
std::optional<StreamFacts> facts(const std::string& path);

// The cached facts only; never probes. None for a file not probed yet or changed since.
std::optional<StreamFacts> cachedFacts(const std::string& path);

// Grows by one whenever newly probed facts are stored, so derived results can tell they are stale.
std::int64_t generation();

// One probe, uncached: the description, the MPEG-2 header scan and the packet scan.
std::optional<StreamFacts> probe(const std::string& path);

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
