#include "media/ImageCache.h"

#include "media/FileStamp.h"
#include "media/MediaProbe.h"

namespace tamber {

ImageCache& ImageCache::shared() {
    static ImageCache cache;
    return cache;
}

ImageCache::ImageCache(size_t countLimit, size_t costLimit) : countLimit_(countLimit), costLimit_(costLimit) {}

namespace {

// The file's stamp (path, size and modification time), so a picture edited while the editor runs
// is decoded afresh instead of served from before the edit.
std::string pictureKey(const std::filesystem::path& file, int max) {
    return EncodeCache::fileStamp(file).value_or(file.string()) + "#" + std::to_string(max);
}

} // namespace

void ImageCache::keep(const std::filesystem::path& file, int max, const QImage& picture) {
    if (!picture.isNull()) insert(pictureKey(file, max), picture, cost(picture));
}

QImage ImageCache::image(const std::filesystem::path& file, int max) {
    const std::string key = pictureKey(file, max);
    if (QImage hit = find(key); !hit.isNull()) return hit;
    // Decoded outside the lock: two callers missing at once both decode, the later one is kept.
    QImage picture = MediaProbe::image(file, max);
    if (!picture.isNull()) insert(key, picture, cost(picture));
    return picture;
}

QImage ImageCache::find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(key);
    if (found == index_.end()) return {};
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->picture;
}

void ImageCache::insert(const std::string& key, const QImage& picture, size_t cost) {
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(key); found != index_.end()) {
        totalCost_ -= found->second->cost;
        entries_.erase(found->second);
        index_.erase(found);
    }
    entries_.push_front({key, picture, cost});
    index_[key] = entries_.begin();
    totalCost_ += cost;
    evict();
}

size_t ImageCache::cost(const QImage& picture) {
    return static_cast<size_t>(picture.bytesPerLine()) * static_cast<size_t>(picture.height());
}

size_t ImageCache::count() {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t ImageCache::totalCost() {
    std::lock_guard lock(mutex_);
    return totalCost_;
}

void ImageCache::evict() {
    while (!entries_.empty() && (entries_.size() > countLimit_ || totalCost_ > costLimit_)) {
        totalCost_ -= entries_.back().cost;
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

} // namespace tamber
