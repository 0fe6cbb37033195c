#pragma once
// The encode of a slideshow title. The pictures never reach ffmpeg as files: every frame is
// drawn by the slideshow renderer and written as raw BGRA pixels to ffmpeg's standard input
// while it runs; the music (or silence) is a second input.
#include "encode/BuildContext.h"
#include "encode/DiscKindFacts.h"
#include "encode/EncodeJob.h"
#include "model/Project.h"

#include <cstdint>
#include <filesystem>

namespace tamber::Encoder {

// The job for a slideshow item at `rate` bit/s. Draws and writes nothing itself: the runner
// calls its frame writer, which reads the context's cancelled flag once a frame.
EncodeJob slideshowJob(const MediaItem& item, const Project& project, const DiscKindFacts& kind, std::int64_t rate,
                       const std::filesystem::path& output, BuildContext& ctx);

// How many frames a slideshow of that length has at that frame rate (rounded up).
std::int64_t slideshowFrames(double duration, double fps);

} // namespace tamber::Encoder
