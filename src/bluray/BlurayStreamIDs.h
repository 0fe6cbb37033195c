#pragma once
// The packet identifiers of a Blu-ray clip's streams, named once: the encoder gives them to the
// streams it multiplexes, and the clip information and playlists list the same numbers.
#include <string>

namespace tamber::BlurayStreamID {

inline constexpr int video = 0x1011;
// The main sound is sound(0), the extra tracks follow it.
inline constexpr int sound(int k) { return 0x1100 + k; }
inline constexpr int subtitle(int k) { return 0x1200 + k; }
inline constexpr int buttons(int k) { return 0x1400 + k; }

// A stream number as ffmpeg's options take it: "0x1011".
std::string text(int pid);

} // namespace tamber::BlurayStreamID
