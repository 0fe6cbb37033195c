// Measuring busyness: the sample plan, the test encode and the process-wide cache of values.
#include "encode/Busyness.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "encode/BuildContext.h"
#include "model/Numbers.h"
#include "media/FileStamp.h"
#include "media/Tools.h"
#include "platform/Parallel.h"

namespace tamber::Busyness {

namespace {

// Past 48 s each twelfth of the kept part is longer than 4 s, so a 2 s sample centred in it stays
// inside it and no two samples overlap.
constexpr double longestSingleSample = 48;
constexpr int sampleCount = 12;
constexpr double sampleLength = 2;
constexpr size_t leastOutput = 1000; // bytes; less cannot be told from a failed encode
constexpr size_t measuredAtOnce = 4;

// `lock` guards both other fields; a value and its count change under one hold of it.
struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, double> values;
    std::int64_t generation = 0;
};

// Made on first use and never destroyed: values outlive every owner of a measurement.
Cache& cache() {
    static Cache* shared = new Cache;
    return *shared;
}

bool isMeasurable(const MediaItem& item) {
    const double kept = item.duration();
    return item.kind == MediaKind::video && !item.path.empty() && std::isfinite(kept) && kept > 0;
}

void store(const std::string& key, double value) {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    c.values[key] = value;
    ++c.generation;
}

} // namespace

std::string key(const MediaItem& item) {
    // A file that gives no stamp is keyed by its path instead. Trim and length are in the key
    // because another cut of the same file has other samples.
    const std::string stamp = EncodeCache::fileStamp(item.path).value_or(item.path);
    return stamp + "|" + fixed(item.trimIn(), 3) + "|" + fixed(item.duration(), 3);
}

std::optional<double> cached(const MediaItem& item) {
    // The key is made before the lock is taken, so looking at the file holds up no other thread.
    const std::string k = key(item);
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    auto found = c.values.find(k);
    if (found == c.values.end()) return std::nullopt;
    return found->second;
}

std::int64_t generation() {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    return c.generation;
}

std::vector<Sample> starts(const MediaItem& item) {
    const double kept = item.duration();
    const double in = item.trimIn();
    // A part of exactly 48 s is still one sample. One of 0.2 s asks for 0.5 s.
    if (!(kept > longestSingleSample)) return {{in, std::max(kept, 0.5)}};
    std::vector<Sample> samples;
    // Each sample starts 1 s before the middle of its twelfth. With 120 s kept from 10 s in, the
    // first starts at 5 + 10 - 1 = 14 s and the last at 115 + 10 - 1 = 124 s.
    for (int i = 0; i < sampleCount; ++i)
        samples.push_back({kept * (i + 0.5) / sampleCount + in - 1, sampleLength});
    return samples;
}

std::vector<std::string> arguments(const MediaItem& item) {
    const std::vector<Sample> samples = starts(item);
    const std::string input = "file:" + std::filesystem::absolute(item.path).string();
    std::vector<std::string> args{"-hide_banner", "-nostdin", "-loglevel", "error"};
    for (const Sample& s : samples) {
        // Placed before "-i", the seek and length apply to that input alone, so the same file is
        // opened once per sample.
        args.insert(args.end(), {"-ss", fixed(std::max(s.start, 0.0), 3), "-t", fixed(s.length, 3), "-i", input});
    }
    std::string graph;
    std::string labels;
    for (size_t i = 0; i < samples.size(); ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) graph += ";";
        // concat needs inputs of one size and format, and a common size and frame rate let the
        // byte counts of different videos be compared.
        graph += "[" + n + ":v:0]fps=25,scale=352:198:flags=bilinear,setsar=1,format=yuv420p[v" + n + "]";
        labels += "[v" + n + "]";
    }
    graph += ";" + labels + "concat=n=" + std::to_string(samples.size()) + ":v=1:a=0[v]";
    // The quantiser is fixed, so busier pictures make more bytes. The bare video stream adds no
    // container bytes to the count.
    args.insert(args.end(), {"-filter_complex", graph, "-map", "[v]", "-c:v", "mpeg2video", "-q:v", "5", "-g", "12",
                             "-bf", "2", "-threads", "1", "-f", "mpeg2video", "pipe:1"});
    return args;
}

std::optional<double> measure(const MediaItem& item, ProcessRegistry* children) {
    if (!isMeasurable(item)) return std::nullopt;
    if (auto value = cached(item)) return value;

    const Tools::Result result = Tools::run(Tools::executable("ffmpeg"), arguments(item), std::nullopt, children);
    // The divisor is the length asked for: twelve samples make 24 s, so 2,400,000 bytes give
    // 100,000.
    double seconds = 0;
    for (const Sample& s : starts(item)) seconds += s.length;
    if (result.status != 0 || result.out.size() <= leastOutput || !(seconds > 0)) return std::nullopt;

    const double value = double(result.out.size()) / seconds;
    store(key(item), value);
    return value;
}

// Test encodes are the heaviest lookups of all: they wait while an import probes its files.
Sampler::Sampler() { queue_.giveWay(); }

// Queued jobs go first so none starts next, then the running encode is stopped so the wait is
// short. The wait is needed because jobs use `this`.
Sampler::~Sampler() {
    queue_.cancel();
    children_.stop();
    queue_.wait();
}

void Sampler::measureLater(const MediaItem& item, std::function<void()> measured) {
    if (item.kind != MediaKind::video || cached(item)) return;
    queue_.async([this, item, measured = std::move(measured)] {
        if (children_.stopped()) return;
        // A video queued twice is encoded once: the second job finds the stored value and still
        // calls `measured`.
        if (measure(item, &children_) && measured) measured();
    });
}

void prepare(const std::vector<MediaItem>& items, BuildContext* ctx) {
    // The pointers into `items` stay good because the loop below returns only when its work is
    // done.
    std::vector<const MediaItem*> missing;
    for (const MediaItem& item : items)
        if (item.kind == MediaKind::video && !cached(item)) missing.push_back(&item);
    if (missing.empty()) return;

    forEachAtOnce(missing.size(), measuredAtOnce, [&](std::size_t i) {
        if (!(ctx && ctx->cancelled())) measure(*missing[i], ctx);
    });
}

} // namespace tamber::Busyness
