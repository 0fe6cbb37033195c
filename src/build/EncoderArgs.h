#pragma once
// The ffmpeg arguments that choose and tune the video encoder, the sound encoder and the
// multiplexer of each disc kind.
#include <vector>

namespace tamber::Encoder {

// Key-frame times of a DVD title: exactly at every chapter and never more than 0.6 s apart.
// `duration` must be finite and above 0.
std::vector<double> dvdKeyFrames(const std::vector<double>& chapters, double duration);

} // namespace tamber::Encoder
