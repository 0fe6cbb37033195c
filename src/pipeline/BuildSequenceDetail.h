#pragma once
// The sequence with the disc kind given, for tests that stand in an author of their own, and the
// check of the videos that `run` makes before it.
#include "pipeline/BuildSequence.h"

namespace tamber::BuildSequence {

Result run(BuildContext& ctx, const DiscKind& kind, const Options& options, const Front& front);

// Throws BuildError `refused`, naming the first video item in order whose file is no readable
// video now, has lost the sound the project expects, or now ends more than a second before the
// point the project plays it to. Probes every distinct video file once,
// side by side, with the copy-or-encode facts the bit-rate plan asks for next.
void refuseChangedVideos(const Project& disc);

// Throws BuildError `refused`, naming the first sound track, slideshow music or menu music file
// that is there but is no sound ffmpeg can read.
void refuseUnreadableSounds(const Project& disc);

} // namespace tamber::BuildSequence
