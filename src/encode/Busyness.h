#pragma once
// How busy a video's pictures are, and the video budget shared by it. Busyness is measured by a
// quick test encode: short samples spread over the kept part of the video, encoded together to
// small MPEG-2 pictures at a fixed quality; the bytes made per second of samples are the value.
// Values are kept for the life of the process under a key of file stamp, trim and length.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Media.h"
#include "platform/ChildGroup.h"
#include "platform/WorkPool.h"

namespace tamber {

class BuildContext;

namespace Busyness {

// One sample of the test encode: a position in the source file and its length, in seconds.
struct Sample {
    double start = 0;
    double length = 0;
    bool operator==(const Sample&) const = default;
};

// A video taking part in the share: its kept length in seconds and its busyness.
struct Entry {
    UUID id;
    double seconds = 0;
    double busy = 0;
};

// File stamp (or the path), "|", trim in "%.3f", "|", kept length "%.3f".
std::string key(const MediaItem& item);
// The value measured for the item's key, if any.
std::optional<double> cached(const MediaItem& item);
// Grows by one whenever a value is stored, so memos made from the cache can tell they are stale.
std::int64_t generation();

// One sample for a kept part of 48 s or less, else twelve 2 s samples, one in each twelfth.
std::vector<Sample> starts(const MediaItem& item);
// The ffmpeg arguments of the test encode, which writes the stream to standard output.
std::vector<std::string> arguments(const MediaItem& item);

// The item's busyness: the cached value, or a test encode now (registered with the build's
// context, or another owner of running children, when one is given). None for anything but a
// video with a path and a kept length, and when the encode fails or makes too little to judge;
// nothing is stored then.
std::optional<double> measure(const MediaItem& item, ProcessRegistry* children);

// Measures queued videos one at a time on a worker of its own while the user works. Its owner
// ends it: queued videos are dropped, a running test encode is stopped and the worker joined.
class Sampler {
public:
    Sampler();
    ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    // Queues a measurement when a video has no value yet; `measured` runs on the worker once a
    // value has been stored.
    void measureLater(const MediaItem& item, std::function<void()> measured = {});

private:
    ChildGroup children_;
    WorkPool queue_{1, Priority::Lookup};
};
// Measures every video of the list without a value, four at a time; returns when all are done.
// A cancelled build skips the measurements not yet started.
void prepare(const std::vector<MediaItem>& items, BuildContext* ctx);

// Rates shared around the average by the square root of busyness, weighted by length, held
// between low and high with the whole budget (average × total length) spent where the bounds
// allow, never more; each rounded to a multiple of 1,000. Fewer than two entries, or an average
// not strictly between the bounds, give every entry the average.
std::unordered_map<UUID, std::int64_t> share(std::int64_t average, const std::vector<Entry>& items,
                                             std::int64_t low, std::int64_t high);

} // namespace Busyness

} // namespace tamber
