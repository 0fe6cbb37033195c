#pragma once
// Scene cuts of a stretch of video and the chapter times chosen from them. The editor's automatic
// chapters and `tamber --scenes` both ask for the cuts of a range and then pass the same range,
// with a chapter interval, to chapterTimes.
#include "platform/ProcessRegistry.h"

#include <filesystem>
#include <vector>

namespace tamber::SceneDetect {

struct Cut {
    double time = 0;     // seconds in the file: the first picture after the cut
    double strength = 0; // the change at the cut above the median change around it, 0 … 255 grey levels
    bool operator==(const Cut&) const = default;
};

// The cuts between `from` and `to` seconds, in time order. Runs ffmpeg and blocks: call it off the
// main thread. A file that cannot be read, a failing tool or fewer than three pictures give none.
// A finished run is kept per file state and range for the life of the process. `children`, when
// given, can end the search's ffmpeg (a stopped search gives what it found so far, never kept).
std::vector<Cut> cuts(const std::filesystem::path& file, double from, double to, ProcessRegistry* children = nullptr);

// Chapter times every `interval` seconds from `start`, each moved onto the strongest nearby cut;
// none in the last five seconds before `end`, none at `start`, none without a positive interval.
std::vector<double> chapterTimes(const std::vector<Cut>& cuts, double start, double end, double interval);

} // namespace tamber::SceneDetect
