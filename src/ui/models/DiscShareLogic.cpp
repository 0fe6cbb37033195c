/*
 * Works out an item's share of the disc in two steps. The overload that takes a media item picks
 * that item's figures out of the plan and the problem list; the overload that takes plain figures
 * turns them into texts, a bar width and an icon. Nothing is stored between calls.
 */
#include "ui/models/DiscShareLogic.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tamber::ui::DiscShareLogic {

namespace {

// One decimal without the locale: "5.6", never "5,6".
std::string oneDecimal(double value) {
    // A value too long for the buffer makes to_chars report an error, and the text falls back to
    // "0.0".
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (error != std::errc()) return "0.0";
    return std::string(buffer, end);
}

const char* const rateHelp =
    "The disc's bits are shared by how busy each video is: this one is encoded at this bit rate.";
const char* const copiedHelp = "Its picture is copied as it is (not re-encoded).";
const char* const plainHelp = "About how much of the disc this takes.";

} // namespace

std::string sizeText(double bytes) {
    if (!std::isfinite(bytes)) return {};
    if (bytes > 999'999'999) return oneDecimal(bytes / 1e9) + " GB";
    if (bytes < 1'000'000) return "1 MB";
    return std::to_string(static_cast<long long>(std::floor(bytes / 1e6))) + " MB";
}

std::optional<std::string> percentText(double share) {
    if (!std::isfinite(share)) return std::nullopt;
    if (share < 0.01) return "<1";
    const double percent = std::round(share * 100);
    // Keeps the cast below within the range of long long.
    if (percent > 1e15) return std::nullopt;
    return std::to_string(static_cast<long long>(percent));
}

// The red flag and the problems are filled in even when no share can be shown.
Line line(std::optional<double> bytes, double capacity, bool fits, std::optional<std::int64_t> rate, bool copied,
          const std::vector<CheckItem>& problems) {
    Line result;
    result.red = !fits;
    if (bytes && std::isfinite(*bytes) && capacity > 0) {
        const double share = *bytes / capacity;
        if (auto percent = percentText(share)) {
            result.share = true;
            // A share of 0.5 gives 23 of the 46 units; 0.01 gives 0.46, raised to 2 so that it
            // stays visible; anything from 1 up fills the whole width.
            result.bar = std::max(share < 1 ? share * barWidth : barWidth, leastBar);
            result.text = sizeText(*bytes) + " \u00b7 " + *percent + "% of the disc";
            if (rate) result.text += " \u00b7 " + oneDecimal(double(*rate) / 1e6) + " Mb/s";
            // A planned rate decides the tooltip before the copied flag is looked at.
            result.help = rate ? rateHelp : copied ? copiedHelp : plainHelp;
        }
    }
    for (const CheckItem& problem : problems) {
        if (!result.problems.empty()) result.problems += "\n";
        result.problems += problem.text;
        // An error replaces a warning, but a later warning never replaces an error, so the order
        // of the problems does not matter.
        if (problem.error) result.icon = ProblemIcon::error;
        else if (result.icon == ProblemIcon::none) result.icon = ProblemIcon::warning;
    }
    return result;
}

Line line(const MediaItem& item, bool used, DiscSize disc, const BitratePlan* plan,
          const std::vector<CheckItem>& problems) {
    std::vector<CheckItem> own;
    // A problem belongs to this item when its fix points at the item's id.
    for (const CheckItem& problem : problems)
        if (problem.fix == CheckItem::Fix::media(item.id)) own.push_back(problem);
    std::optional<double> bytes;
    std::optional<std::int64_t> rate;
    bool copied = false;
    if (plan && used) {
        if (auto found = plan->bytes.find(item.id); found != plan->bytes.end()) bytes = double(found->second);
    }
    if (plan) {
        if (auto found = plan->rates.find(item.id); found != plan->rates.end()) rate = found->second;
        copied = plan->copies.contains(item.id);
    }
    // Without a plan the line counts as fitting, so nothing is red before the first plan.
    return line(bytes, double(disc.bytes()), !plan || plan->fits, rate, copied, own);
}

} // namespace tamber::ui::DiscShareLogic
