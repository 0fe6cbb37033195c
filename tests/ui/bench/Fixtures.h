#pragma once
// Fixtures for window tests: the sample project with its media in a scratch folder, short
// generated clips, and stand-in tools that answer slowly, to prove that slow work never holds
// a window.
#include "support/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace tamber::uitest {

// samples/Demo copied to INTO/Demo with the media samples/make-media.sh makes; its project file.
std::filesystem::path demoProject(const std::filesystem::path& into);

// samples/Sample copied to INTO/Sample with the media samples/make-media.sh makes; its project file.
std::filesystem::path sampleProject(const std::filesystem::path& into);

// A clip of ffmpeg's test picture and a tone, `seconds` long, H.264 and AAC in MP4.
std::filesystem::path lavfiClip(const std::filesystem::path& into, const std::string& name, double seconds = 1,
                                const std::string& size = "320x240");

// While it lives, TAMBER_TOOLS names a folder whose ffmpeg and ffprobe wait `wait` and then run
// the real ones found on PATH.
class SlowTools {
public:
    explicit SlowTools(std::chrono::milliseconds wait);
    ~SlowTools();
    SlowTools(const SlowTools&) = delete;
    SlowTools& operator=(const SlowTools&) = delete;

    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    test::TempDir folder_;
};

} // namespace tamber::uitest
