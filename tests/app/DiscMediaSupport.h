#pragma once
// Media for the end-to-end disc tests, made at test time: a short clip with sound at the size a
// disc kind wants, and a media item for it as the editor would add it.
#include "media/MediaProbe.h"
#include "model/Project.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>

namespace tamber::test::cli {

// An H.264 clip of testsrc2 with a sine tone; `why` gets ffmpeg's words when it fails.
inline bool makeClip(const std::filesystem::path& file, int seconds, std::string* why,
                     const std::string& size = "1920x1080") {
    const auto made = test::run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=" + size + ":rate=25:duration=" + std::to_string(seconds), "-f", "lavfi",
                                 "-i", "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds),
                                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac",
                                 "2", "-shortest", file.string()});
    if (made.status != 0) *why = made.err;
    return made.status == 0;
}

// The clip as a title that goes back to the last menu when it ends.
inline MediaItem video(const std::string& name, const std::filesystem::path& file) {
    MediaItem item;
    item.name = name;
    item.path = file.string();
    item.info = MediaProbe::info(file).value_or(MediaInfo{});
    item.endAction = PlayTarget::lastMenu();
    return item;
}

} // namespace tamber::test::cli
