/*
 * Makes timeline pictures for a given time. A video frame is looked up in the shared cache, then
 * grabbed through the pool and stored for the next call; a slideshow picture is rendered anew on
 * each call.
 */
#include "editor/TimelineFrames.h"

#include "media/FileStamp.h"
#include "media/FrameGrabPool.h"
#include "media/ImageCache.h"
#include "media/MediaProbe.h"
#include "render/SlideshowRenderer.h"

#include <algorithm>
#include <cmath>

namespace tamber::TimelineFrames {

std::string key(const std::filesystem::path& file, double at) {
    // Times within one tenth share a key: 12.31 and 12.38 both give 123. A time that is not finite
    // counts as 0, since it has no integer value.
    const double tenths = std::isfinite(at) ? std::trunc(at * 10) : 0;
    return EncodeCache::fileStamp(file).value_or(file.string()) + "@" + std::to_string(static_cast<long long>(tenths)) +
           "#" + std::to_string(size);
}

QImage videoFrame(const std::filesystem::path& file, double at) {
    const std::string k = key(file, at);
    if (QImage hit = ImageCache::shared().find(k); !hit.isNull()) return hit;
    const double time = std::isfinite(at) ? std::max(at, 0.0) : 0.0;
    return FrameGrabPool::shared().run(k, [k, file, time] {
        // Looked up again because another grab may have stored the picture since the first look.
        QImage picture = ImageCache::shared().find(k);
        if (!picture.isNull()) return picture;
        picture = MediaProbe::frame(file, time, size);
        // A null picture is not stored, so a later call tries the file again.
        if (!picture.isNull()) ImageCache::shared().insert(k, picture, ImageCache::cost(picture));
        return picture;
    });
}

QImage slideshowFrame(const Slideshow& show, double at) {
    if (show.slides.empty()) return {};
    SlideshowRenderer renderer(SlideshowRenderer::playable(show), QSize(size, 90));
    return renderer.render(std::isfinite(at) ? std::max(at, 0.0) : 0.0);
}

} // namespace tamber::TimelineFrames
