// The scene mode needs no display and no project: it probes, detects and prints.
#include "pipeline/Headless.h"

#include "analysis/SceneDetect.h"
#include "media/MediaProbe.h"
#include "model/Numbers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace tamber::Headless {

namespace {

constexpr double defaultInterval = 300;
constexpr std::int32_t refusedStatus = 2;

void print(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// A decimal number, the whole text and nothing else, a leading "+" allowed; never the locale's.
std::optional<double> number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Why the video cannot be scanned at all, or nothing.
std::optional<std::string> refusal(const std::filesystem::path& video) {
    if (video.empty()) return "No video was named: give the path of a video file.";
    struct stat st {};
    if (::stat(video.c_str(), &st) != 0)
        return "The video " + video.string() + " could not be read: " + std::strerror(errno) + ".";
    if (!S_ISREG(st.st_mode)) return video.string() + " is not a file Tamber can read.";
    // Opened without blocking, as ffprobe and ffmpeg will open it: only a readable file goes on.
    const int fd = ::open(video.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "The video " + video.string() + " could not be read: " + std::strerror(errno) + ".";
    ::close(fd);
    return std::nullopt;
}

} // namespace

std::int32_t scenes(const std::filesystem::path& video, const std::string& minutes) {
    if (const auto why = refusal(video)) {
        print("ERROR: " + *why);
        std::fflush(stdout);
        return refusedStatus;
    }
    const std::optional<MediaInfo> info = MediaProbe::info(video);
    double duration = info ? info->duration : 0;
    if (!std::isfinite(duration) || duration < 0) duration = 0;

    const std::vector<SceneDetect::Cut> cuts = SceneDetect::cuts(video, 0, duration);
    for (const SceneDetect::Cut& cut : cuts) print("cut " + fixed(cut.time, 2) + " strength " + fixed(cut.strength, 1));

    const std::optional<double> parsed = number(minutes);
    const double interval = parsed ? *parsed * 60 : defaultInterval;
    for (double time : SceneDetect::chapterTimes(cuts, 0, duration, interval)) print("chapter " + fixed(time, 2));
    std::fflush(stdout);
    return 0;
}

} // namespace tamber::Headless
