#pragma once
// The timeline's thumbnails: a video's frame at a time, within 160 pixels, kept in the shared
// picture cache under the media thumbnails' key form and grabbed on a miss through the shared
// frame-grab pool; and a slideshow's picture at a time, drawn at 160 × 90. Both block, so the
// timeline asks for them on the windows' picture worker (ViewerMedia::drawStrip).
#include "model/Slideshow.h"

#include <QImage>

#include <filesystem>
#include <string>

namespace tamber::TimelineFrames {

constexpr int size = 160;

// The cache key: the file's stamp (its path when it cannot be read), "@", the whole tenths of
// the time, "#", 160.
std::string key(const std::filesystem::path& file, double at);
// The frame from the cache, or grabbed and kept; null when the file gives none.
QImage videoFrame(const std::filesystem::path& file, double at);
// The slideshow's picture at the time, 160 × 90; null for a slideshow without slides.
QImage slideshowFrame(const Slideshow& show, double at);

} // namespace tamber::TimelineFrames
