#pragma once
// The progress of a list of encodes: each job's fraction weighted by its length, and the stage
// title that counts the jobs done.
#include <string>
#include <utility>
#include <vector>

namespace tamber {

class EncodeProgress {
public:
    // `what` is a plural noun ("videos"); `suffix` says how they run (", 3 at a time").
    EncodeProgress(std::vector<double> durations, std::string what, std::string suffix, std::string singleLabel);

    // Sets job i's fraction and gives the stage title and the overall fraction.
    std::pair<std::string, double> report(size_t job, double fraction);

    // ", 3 at a time" (the smaller of jobs and width), ", hardware and x264 side by side" with
    // lanes, nothing for a single job or a width of 1.
    static std::string suffix(size_t jobs, int width, bool lanes);

private:
    std::vector<double> weights_;
    std::vector<double> fractions_;
    double total_ = 0;
    std::string what_;
    std::string suffix_;
    std::string singleLabel_;
};

} // namespace tamber
