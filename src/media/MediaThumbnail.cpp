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

QImage mediaThumbnail(const MediaItem& item, int max) {
    if (item.kind == MediaKind::slideshow && item.slideshow && !item.slideshow->slides.empty())
        return ImageCache::shared().image(item.slideshow->slides.front().path, max);
    if (item.path.empty()) return {};
    const std::string key = thumbnailKey(item, max);
    QImage picture = ImageCache::shared().find(key);
    if (!picture.isNull()) return picture;
    picture = MediaProbe::frame(item.path, thumbnailTime(item), max, false);
    if (picture.isNull()) return {};
    ImageCache::shared().insert(key, picture, ImageCache::cost(picture));
    return picture;
}

} // namespace tamber
