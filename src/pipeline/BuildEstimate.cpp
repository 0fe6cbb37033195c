#include "pipeline/BuildEstimate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "burn/Burners.h"
#include "encode/BuildContext.h"
#include "pipeline/BitratePlan.h"
#include "pipeline/DiscKinds.h"
#include "model/Numbers.h"
#include "model/Checked.h"
#include "platform/VolumeInfo.h"

namespace tamber {

namespace {

constexpr double copySeconds = 0.02; // of work per second of a copied video
constexpr double stillMenuSeconds = 3;
constexpr double longestMenuLoop = 30;
constexpr double imageBytesPerSecond = 400'000'000;

// Bytes per second a burner writes the medium at.
double burnSpeed(Burners::Medium medium) {
    switch (medium) {
    case Burners::Medium::cd: return 3'600'000;
    case Burners::Medium::dvd: return 11'000'000;
    case Burners::Medium::bd: return 18'000'000;
    }
    return 11'000'000;
}

double seconds(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

// The folder whose volume is asked: the project folder for a build folder, the folder above
// the home folder without one.
std::filesystem::path askedFolder(const std::optional<std::filesystem::path>& folder) {
    if (folder) return folder->parent_path();
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/").parent_path();
}

} // namespace

BuildEstimate::BuildEstimate(const Project& project, const std::optional<std::filesystem::path>& folder,
                             OutputChoice output) {
    const auto plan = BitratePlan::current(project);
    const double f = kindFacts(project).encodeWork;
    const double estimated = double(plan->estimatedBytes);

    double videos = 0;
    for (const MediaItem& item : project.media)
        videos += seconds(item.duration()) * (plan->copies.contains(item.id) ? copySeconds : f);
    double menus = 0;
    for (const DiscMenu& menu : project.menus) {
        menus += menu.isStill() ? stillMenuSeconds : 2 * f * std::min(seconds(menu.loopLength), longestMenuLoop);
    }
    buildSeconds = videos + menus + 10 + (output == OutputChoice::folder ? 0 : estimated / imageBytesPerSecond);
    if (output == OutputChoice::burn) burnSeconds = 2 * estimated / burnSpeed(Burners::medium(project.format)) + 60;
    // Every encode stops when less than the context's minimum is free, so a build needs at least
    // that much however small its disc.
    const double needed = estimated * (output == OutputChoice::folder ? 2.1 : 3.1);
    needBytes = std::max(toInteger<std::int64_t>(needed).value_or(std::numeric_limits<std::int64_t>::max()),
                         std::int64_t(BuildContext::minimumRoom));

    const VolumeInfo info = volumeInfo(askedFolder(folder));
    freeBytes = info.availableBytes;
    volume = info.name.value_or("this disk");
}

std::string BuildEstimate::text() const {
    std::string line = "Build: " + roughTime(buildSeconds);
    if (burnSeconds > 0) line += ", then burn and check: " + roughTime(burnSeconds);
    line += ". Needs about " + roughSize(needBytes) + " free";
    if (!freeBytes) return line + ".";
    line += "; " + roughSize(*freeBytes) + " free on " + volume + ".";
    if (*freeBytes < needBytes) line += " Not enough space: free some, or move the Project to a disk with more room.";
    return line;
}

} // namespace tamber
