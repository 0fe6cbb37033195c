#pragma once
// Short DVD-ready program streams made with ffmpeg for the authoring tests: PAL, 720 × 576,
// MPEG-2 with a navigation pack every GOP (12 frames) and AC-3 sound.
#include "support/TestSupport.h"

#include <filesystem>
#include <string>

namespace tamber::test {

inline bool makeDVDClip(const std::filesystem::path& out, int seconds, bool wide = false, bool still = false) {
    std::string length = std::to_string(seconds);
    std::string source = still ? "color=c=0x203060:size=720x576:rate=25:duration=" + length
                               : "testsrc2=size=720x576:rate=25:duration=" + length;
    auto r = run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=48000:duration=" + length, "-c:v", "mpeg2video", "-b:v", "3000k",
                  "-maxrate", "8000k", "-bufsize", "1835k", "-g", "12", "-bf", "2", "-aspect", wide ? "16:9" : "4:3",
                  "-pix_fmt", "yuv420p", "-c:a", "ac3", "-b:a", "192k", "-ar", "48000", "-f", "dvd", "-muxrate",
                  "10080000", "-packetsize", "2048", out.string()});
    return r.status == 0;
}

} // namespace tamber::test
