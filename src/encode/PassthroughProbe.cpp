/*
 * Probes files and keeps their facts in one cache shared by all threads. facts looks a file up by
 * its stamp, calls probe on a miss and stores the result; prepare runs this for many files at
 * once, and cachedFacts only looks. The map and the generation counter are used only under the
 * cache's lock.
 */
#include "encode/Passthrough.h"
#include "encode/PassthroughDetail.h"

#include "media/FileStamp.h"
#include "media/MediaProbe.h"
#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <unordered_map>

namespace tamber::Passthrough {

namespace {

// Facts of every file probed in this process, by file stamp: a file that changes on disk gets a
// new stamp, and its old entry is simply never asked for again.
struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, StreamFacts> facts;
    std::int64_t generation = 0;
};

Cache& cache() {
    static Cache shared;
    return shared;
}

std::string keyOf(const std::string& path) {
    // A file that yields no stamp is kept under its plain path.
    return EncodeCache::fileStamp(path).value_or(path);
}

std::optional<StreamFacts> cached(const std::string& key) {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    auto found = c.facts.find(key);
    if (found == c.facts.end()) return std::nullopt;
    // Returned as a copy, because the entry may be replaced or cleared once the lock is released.
    return found->second;
}

} // namespace

std::optional<StreamFacts> probe(const std::string& path) {
    auto description = MediaProbe::describe(path);
    if (!description) return std::nullopt;
    auto f = readFacts(*description);
    if (!f) return std::nullopt;

    if (f->codec == "mpeg2video") {
        SequenceHeaders headers = sequenceHeaders(path);
        f->headerEveryGOP = headers.everyGOP;
        f->vbvBits = headers.vbvBits;
        f->peakBitRate = headers.peak;
    }
    // A failed listing is passed on as empty text, which keyFrameGap answers with 99, so the file
    // is not copied.
    f->maxGOP = keyFrameGap(MediaProbe::packetListing(path).value_or(""));
    return f;
}

std::optional<StreamFacts> cachedFacts(const std::string& path) {
    return cached(keyOf(path));
}

std::optional<StreamFacts> facts(const std::string& path) {
    std::string key = keyOf(path);
    if (auto known = cached(key)) return known;

    // Probed outside the lock, so several files are probed at once.
    auto probed = probe(path);
    // A failure is not stored, so the next call tries again.
    if (!probed) return std::nullopt;

    Cache& c = cache();
    std::lock_guard guard(c.lock);
    c.facts[key] = *probed;
    c.generation += 1;
    return probed;
}

void forgetFacts() {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    // The generation stays as it is, so the counter never runs backwards.
    c.facts.clear();
}

std::int64_t generation() {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    return c.generation;
}

void prepare(const Project& project) {
    // A set, so that a file used by several items is not probed by two threads at once.
    std::set<std::string> distinct;
    for (const MediaItem& item : project.media)
        if (item.kind == MediaKind::video) distinct.insert(item.path);
    std::vector<std::string> paths(distinct.begin(), distinct.end());

    forEachAtOnce(paths.size(), probeLanes(), [&](std::size_t i) { facts(paths[i]); });
}

} // namespace tamber::Passthrough
