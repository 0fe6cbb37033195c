#pragma once
// The Blu-ray clip the transport-stream and BDMV tests share: 6 s of 1080p25 H.264 with a key
// frame every second and AC-3 sound, as a 192-byte-packet stream with null packets, video on
// PID 0x1011 and sound on 0x1100. Made once per test run; tests work on copies.
#include "support/TestSupport.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace tamber::test {

// The clip, or none when ffmpeg is missing or failed (the failure's text in `why`).
inline std::optional<std::filesystem::path> hdClip(std::string* why = nullptr) {
    static const std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
    static const RunResult made = [] {
        if (!haveTool("ffmpeg")) return RunResult{-1, "", "ffmpeg missing"};
        return run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=6",
                    "-f", "lavfi", "-i", "sine=r=48000:f=440:d=6", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25",
                    "-keyint_min", "25", "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-c:a", "ac3", "-b:a", "192k",
                    "-streamid", "0:0x1011", "-streamid", "1:0x1100", "-muxrate", "16M", "-f", "mpegts",
                    "-mpegts_m2ts_mode", "1", (*dir / "clip.m2ts").string()});
    }();
    if (made.status != 0) {
        if (why) *why = made.err;
        return std::nullopt;
    }
    return *dir / "clip.m2ts";
}

// A copy of the clip under the given name, for a test to change.
inline std::filesystem::path copyOfClip(const std::filesystem::path& clip, const std::filesystem::path& to) {
    std::filesystem::copy_file(clip, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

} // namespace tamber::test
