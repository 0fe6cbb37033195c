#include "media/MediaThumbnail.h"

#include "media/FileStamp.h"
#include "media/ImageCache.h"
#include "media/MediaProbe.h"

#include <algorithm>
#include <cmath>

namespace tamber {

namespace {

// Where the frame is taken, counted from the start of the file (the trim is not added).
double thumbnailTime(const MediaItem& item) {
    const double t = std::min(item.duration() * 0.25, 5.0);
    return std::isnan(t) ? 5.0 : std::max(t, 0.0);
}

} // namespace

std::string thumbnailKey(const MediaItem& item, int max) {
    const double tenths = std::trunc(thumbnailTime(item) * 10);
    // By the file's stamp, so a video replaced on disk while the editor runs is grabbed anew.
    return EncodeCache::fileStamp(item.path).value_or(item.path) + "@" + std::to_string(static_cast<long long>(tenths)) +
           "#" + std::to_string(max);
}

namespace {

// The work of one thumbnail: the slide decoded, or the frame found in the cache or grabbed and
// kept there.
std::pair<std::string, FrameGrabPool::Work> thumbnailWork(const MediaItem& item, int max) {
    if (item.kind == MediaKind::slideshow && item.slideshow && !item.slideshow->slides.empty()) {
        std::string path = item.slideshow->slides.front().path;
        return {"slide:" + path + "#" + std::to_string(max),
                [path, max] { return ImageCache::shared().image(path, max); }};
    }
    if (item.path.empty()) return {};
    std::string key = thumbnailKey(item, max);
    return {key, [key, path = item.path, at = thumbnailTime(item), max] {
                QImage picture = ImageCache::shared().find(key);
                if (!picture.isNull()) return picture;
                picture = MediaProbe::frame(path, at, max);
                if (!picture.isNull()) ImageCache::shared().insert(key, picture, ImageCache::cost(picture));
                return picture;
            }};
}

} // namespace

QImage mediaThumbnail(const MediaItem& item, int max) {
    auto [key, work] = thumbnailWork(item, max);
    if (!work) return {};
    if (QImage hit = ImageCache::shared().find(key); !hit.isNull()) return hit;
    return FrameGrabPool::shared().run(key, std::move(work));
}

FrameGrabPool::Ticket mediaThumbnailLater(const MediaItem& item, int max, FrameGrabPool::Done done) {
    auto [key, work] = thumbnailWork(item, max);
    if (!work) {
        done(QImage());
        return {};
    }
    return FrameGrabPool::shared().request(key, std::move(work), std::move(done));
}

} // namespace tamber
