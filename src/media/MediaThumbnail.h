#pragma once
// The one picture of a media item that the media list, the timeline's playlist cards, the media
// inspector and the disc label and cover show. It blocks while it decodes or grabs a frame, so
// callers run it off the main thread; several threads may ask at once.
#include "media/FrameGrabPool.h"
#include "model/Media.h"

#include <QImage>

#include <string>

namespace tamber {

// A slideshow's first slide, or the video's frame a quarter into its kept length (at most 5 s
// into the file), with its longer side at most max pixels; a null picture when none can be had.
// A video frame not in the cache is grabbed through the shared frame-grab pool.
QImage mediaThumbnail(const MediaItem& item, int max);

// The same without blocking, for views: `done` hears the picture (null for none) on a pool
// thread; dropping the ticket before the work starts drops the work when nobody else waits.
FrameGrabPool::Ticket mediaThumbnailLater(const MediaItem& item, int max, FrameGrabPool::Done done);

// The key a video's thumbnail is kept under in the shared picture cache: stamp@tenths#max, the
// stamp being the file's path, size and modification time (its path alone when it cannot be read).
std::string thumbnailKey(const MediaItem& item, int max);

} // namespace tamber
