#pragma once
// What the editor's lists draw their pictures with: the bounded frame-grab pool every picture of
// a video goes through, the media rows' thumbnails made in it, and the shared picture cache. The
// lists start no grab of their own; they ask here and drop their ticket when a row goes.
#include "media/FrameGrabPool.h"
#include "media/ImageCache.h"
#include "media/MediaThumbnail.h"
