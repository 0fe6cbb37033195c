/*
 * Blends the fractions of parallel encodes into one bar: the constructor fixes the weights, then
 * each report overwrites one job's fraction and recomputes the weighted mean. It takes no lock, so
 * threads sharing an object must serialize their reports.
 */
#include "encode/EncodeProgress.h"

#include <algorithm>

namespace tamber {

EncodeProgress::EncodeProgress(std::vector<double> durations, std::string what, std::string suffix,
                               std::string singleLabel)
    : fractions_(durations.size(), 0.0), what_(std::move(what)), suffix_(std::move(suffix)),
      singleLabel_(std::move(singleLabel)) {
    // A job without a length still counts as one second, so it moves the bar when it is done.
    for (double duration : durations) weights_.push_back(std::max(duration, 1.0));
    for (double weight : weights_) total_ += weight;
}

std::pair<std::string, double> EncodeProgress::report(size_t job, double fraction) {
    // A position outside the list throws here, so an empty list never reaches the division by a
    // zero total.
    fractions_.at(job) = fraction;
    double sum = 0;
    size_t done = 0;
    for (size_t i = 0; i < fractions_.size(); ++i) {
        // Jobs of 90 s at 0.5 and 30 s at 1 give (45 + 30) / 120 = 0.625.
        sum += fractions_[i] * weights_[i];
        if (fractions_[i] >= 1) ++done;
    }
    std::string title = fractions_.size() == 1 ? singleLabel_
                                               : "Encoding " + std::to_string(fractions_.size()) + " " + what_ +
                                                     suffix_ + " (" + std::to_string(done) + " done)";
    return {std::move(title), sum / total_};
}

std::string EncodeProgress::suffix(size_t jobs, int width, bool lanes) {
    if (lanes) return ", hardware and x264 side by side";
    // Two jobs with a width of 4 read "2 at a time".
    if (width > 1 && jobs >= 2) return ", " + std::to_string(std::min<size_t>(jobs, static_cast<size_t>(width))) + " at a time";
    return "";
}

} // namespace tamber
