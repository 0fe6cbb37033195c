#pragma once
// The two rules around burning that belong to the build itself: the row a burn appends to the
// burn log, and how each output line of the burning tool becomes progress or a log line.
#include "burn/BurnRequest.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace tamber {

class JobContext;

struct BurnLog {
    // When, Project, Disc, Image (with its size), Burner, Blank, Result and Time, joined by tabs.
    // A cue sheet is sized by its ".bin" file.
    static std::string burnLogRow(const BurnRequest& request, const BurnResult& burned,
                                  const std::filesystem::path& image,
                                  std::chrono::system_clock::time_point start,
                                  std::chrono::system_clock::time_point now, const std::string& result);
    // "PERCENT:" with a number of 0 or more is progress of "Burning the disc"; any other line
    // that is not empty is logged as it is.
    static void burnLine(const JobContext& ctx, const std::string& line);
};

} // namespace tamber
