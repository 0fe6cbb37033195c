#pragma once
// The ffmpeg arguments that choose and tune the video encoder, the sound encoder and the
// multiplexer of an encode, as the disc kind's encoder settings make them. Software encoders only.
#include "encode/DiscKindFacts.h"
#include "encode/EncoderTarget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::Encoder {

// What an encode tells the encoder beyond the disc and the rate.
struct CodecOptions {
    std::vector<double> chapters{};       // chapter starts in seconds: key frames fall on them
    bool still = false;                   // nothing in the picture moves (a still menu)
    double duration = 0;                  // seconds; 0 when the encode has no length of its own
    std::optional<std::string> hdr10{};   // the x265 HDR10 text of a title that keeps its HDR
    std::optional<Target> picture{};      // none: the disc's standard target
};

// Everything that follows the inputs, filter and maps of an encode: video, sound and multiplex
// arguments at `rate` bit/s.
std::vector<std::string> codecArgs(const Project& project, const DiscKindFacts& kind, std::int64_t rate,
                                   const CodecOptions& options = {});

// Key-frame times of a DVD title: exactly at every chapter and never more than 0.6 s apart.
// `duration` must be finite and above 0.
std::vector<double> dvdKeyFrames(const std::vector<double>& chapters, double duration);
// The same key frames as the one `-force_key_frames` expression a DVD title's encode is given;
// empty for a length that is not finite and above 0.
std::string dvdKeyExpression(const std::vector<double>& chapters, double duration);

// The main sound's encoder: AC-3 at the kind's rate, or the kind's uncompressed sound.
std::vector<std::string> audioArgs(const Project& project, const DiscKindFacts& kind);
std::vector<std::string> muxArgs(const Project& project, const DiscKindFacts& kind);

} // namespace tamber::Encoder
