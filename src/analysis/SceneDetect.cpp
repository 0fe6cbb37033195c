#include "analysis/SceneDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "analysis/FileKey.h"
#include "analysis/SceneDetectDetail.h"
#include "media/ToolInput.h"
#include "media/Tools.h"
#include "model/Numbers.h"

namespace tamber::SceneDetect {

namespace {

// A change counts only when it is large in itself, large against the change around it (the
// median of the surrounding four seconds) and not followed by a larger one.
constexpr double leastChange = 14;
constexpr double medianFactor = 3;
constexpr double medianMargin = 4;
constexpr int neighbourReach = 8;

// Chapter times never come this close to the end.
constexpr double endMargin = 5;
// Far more chapters than any disc takes; it bounds the list when a tiny interval is asked for.
constexpr std::size_t mostChapters = 100000;

// Cut lists of finished runs, by file state and range. Never freed: detached callers may still
// be storing while the process ends.
struct Cache {
    std::mutex lock;
    std::map<std::string, std::vector<Cut>> lists;
};

Cache& cache() {
    static Cache* shared = new Cache;
    return *shared;
}

// The mean absolute grey difference between two pictures.
double change(std::string_view before, std::string_view after) {
    long sum = 0;
    for (std::size_t k = 0; k < pictureBytes; ++k)
        sum += std::abs(int(static_cast<unsigned char>(before[k])) - int(static_cast<unsigned char>(after[k])));
    return double(sum) / double(pictureBytes);
}

} // namespace

std::vector<Cut> cutsIn(std::string_view pictures, double from) {
    const std::size_t n = pictures.size() / pictureBytes;
    if (n < 3) return {};
    auto picture = [&](std::size_t k) { return pictures.substr(k * pictureBytes, pictureBytes); };

    std::vector<double> d(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) d[i] = change(picture(i - 1), picture(i));

    std::vector<Cut> found;
    std::vector<double> neighbours;
    for (std::size_t i = 1; i < n; ++i) {
        neighbours.clear();
        const std::size_t first = i > std::size_t(neighbourReach) ? i - neighbourReach : 1;
        const std::size_t last = std::min(i + neighbourReach, n - 1);
        for (std::size_t j = first; j <= last; ++j)
            if (j != i) neighbours.push_back(d[j]);
        std::sort(neighbours.begin(), neighbours.end());
        const double median = neighbours[neighbours.size() / 2];
        const bool peak = i == n - 1 || d[i] >= d[i + 1];
        if (d[i] > leastChange && d[i] > medianFactor * median + medianMargin && peak)
            found.push_back({from + double(i) / picturesPerSecond, d[i] - median});
    }
    return found;
}

std::vector<Cut> cuts(const std::filesystem::path& file, double from, double to, ProcessRegistry* children) {
    if (!std::isfinite(from) || !std::isfinite(to)) return {};
    const std::string key = fileKey(file) + "|" + shortest(from) + "|" + shortest(to);
    {
        Cache& c = cache();
        std::lock_guard guard(c.lock);
        if (auto hit = c.lists.find(key); hit != c.lists.end()) return hit->second;
    }

    const std::string filter = "fps=" + shortest(picturesPerSecond) + ",scale=" + std::to_string(pictureWidth) + ":" +
                               std::to_string(pictureHeight) + ":flags=area";
    const Tools::Result run = Tools::run(Tools::executable("ffmpeg"),
                                         {"-hide_banner", "-nostdin", "-loglevel", "error", "-ss", shortest(from), "-i",
                                          toolInput(file), "-t", shortest(std::max(to - from, 1.0)), "-an", "-sn",
                                          "-vf", filter, "-pix_fmt", "gray", "-f", "rawvideo", "-"},
                                         std::nullopt, children);
    if (run.out.size() < 3 * pictureBytes) return {};
    std::vector<Cut> found = cutsIn(run.out, from);
    // A run that failed or was cut short answers this caller, but the next one tries again.
    if (run.status == 0) {
        Cache& c = cache();
        std::lock_guard guard(c.lock);
        c.lists[key] = found;
    }
    return found;
}

std::vector<double> chapterTimes(const std::vector<Cut>& cuts, double start, double end, double interval) {
    if (!(interval > 0)) return {};
    const double limit = end - endMargin;
    const double window = 0.4 * interval;
    double target = start + interval;
    double previous = start;
    std::vector<double> times;
    while (target < limit && times.size() < mostChapters) {
        std::optional<double> best;
        double bestScore = 0;
        for (const Cut& cut : cuts) {
            const double distance = std::abs(cut.time - target);
            if (distance > window || cut.time <= previous + 0.5 * interval || cut.time >= limit) continue;
            const double score = cut.strength * (1 - 0.5 * distance / window);
            if (!best || score > bestScore) {
                best = cut.time;
                bestScore = score;
            }
        }
        const double time = best.value_or(target);
        times.push_back(time);
        previous = time;
        target = time + interval;
    }
    return times;
}

} // namespace tamber::SceneDetect
