#pragma once
// The one process-wide cache of decoded pictures that thumbnails, menu drawing and slideshow
// drawing share. Least recently used pictures leave first once either limit is passed; a
// picture that has left is simply decoded again when it is next asked for.
#include <QImage>

#include <cstddef>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tamber {

class ImageCache {
public:
    static constexpr size_t defaultCountLimit = 400;
    static constexpr size_t defaultCostLimit = 805'306'368;  // 768 MiB of decoded pixels

    static ImageCache& shared();

    explicit ImageCache(size_t countLimit = defaultCountLimit, size_t costLimit = defaultCostLimit);

    // The picture file decoded with its longer side at most `max` pixels, kept under the key
    // file stamp (path, size, modification time) + "#" + max. A null picture when the file
    // cannot be decoded (never remembered).
    QImage image(const std::filesystem::path& file, int max);
    // Keeps a picture just written to `file` as `image(file, max)` would decode it, so the first
    // reader finds it without decoding.
    void keep(const std::filesystem::path& file, int max, const QImage& picture);

    // The store itself, for pictures kept under keys of other callers (video frames).
    QImage find(const std::string& key);
    void insert(const std::string& key, const QImage& picture, size_t cost);

    // What a picture costs: its bytes per row times its height.
    static size_t cost(const QImage& picture);

    size_t count();
    size_t totalCost();

private:
    struct Entry {
        std::string key;
        QImage picture;
        size_t cost;
    };
    void evict();  // with mutex_ held

    const size_t countLimit_;
    const size_t costLimit_;
    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    size_t totalCost_ = 0;
};

} // namespace tamber
