#pragma once
// The line under a media row that tells the item's share of the disc: its estimated size, the
// percentage of the disc, a little bar, the planned bit rate, and an icon for its problems. It
// only reads what the plan and the problem list already hold, so drawing it costs look-ups.
#include "editor/PlanKeeper.h"
#include "model/Media.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::ui::DiscShareLogic {

inline constexpr double barWidth = 46;
inline constexpr double barHeight = 4;
inline constexpr double leastBar = 2;

// A size as this line shows it: above 999,999,999 bytes "1.3 GB" with one decimal, otherwise
// whole megabytes rounded down, never fewer than 1 ("1 MB" for 500,000 bytes).
std::string sizeText(double bytes);
// "<1" below 1 %, otherwise the whole percentage, halves away from zero; none when not finite.
std::optional<std::string> percentText(double share);

enum class ProblemIcon { none, warning, error };

struct Line {
    bool share = false;  // the bar and the text are shown
    double bar = 0;      // the filled width, leastBar … barWidth
    std::string text;
    std::string help;    // the text's tooltip
    bool red = false;    // the plan does not fit the disc
    ProblemIcon icon = ProblemIcon::none;
    std::string problems;  // the icon's tooltip: one problem per line
};

// The line from plain figures: the byte estimate (none when the plan has none or the disc does
// not use the item), the disc's capacity, whether the plan fits, the planned rate and whether
// the picture is copied, and the item's problems.
Line line(std::optional<double> bytes, double capacity, bool fits, std::optional<std::int64_t> rate, bool copied,
          const std::vector<CheckItem>& problems);

// The line of an item from whether the disc uses it, the disc's size, the last known plan (none
// before the first) and the last known problem list of the whole project.
Line line(const MediaItem& item, bool used, DiscSize disc, const BitratePlan* plan,
          const std::vector<CheckItem>& problems);

} // namespace tamber::ui::DiscShareLogic
