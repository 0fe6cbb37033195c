// The scene mode needs no display and no project: it probes, detects and prints.
#include "pipeline/Headless.h"

#include "analysis/SceneDetect.h"
#include "media/MediaProbe.h"
#include "model/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace tamber::Headless {

namespace {

constexpr double defaultInterval = 300;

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

} // namespace

std::int32_t scenes(const std::filesystem::path& video, const std::string& minutes) {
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
