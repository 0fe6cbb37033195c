#include "encode/EncodeJob.h"

namespace tamber {

std::vector<std::string> EncodeJob::arguments(int filterThreads) const {
    // Quiet, overwriting, progress on standard output; the filter graph's share of the cores.
    std::vector<std::string> list = {"-hide_banner", "-nostats", "-y", "-progress", "pipe:1", "-loglevel", "error"};
    if (!stdinFrames) list.push_back("-nostdin");
    if (filterThreads > 0 && !filter.empty())
        list.insert(list.end(), {"-filter_complex_threads", std::to_string(filterThreads)});

    // The inputs, unchanged.
    for (const auto& group : inputs) list.insert(list.end(), group.begin(), group.end());

    // The filter graph and what it puts out.
    if (!filter.empty()) {
        list.insert(list.end(), {"-filter_complex", filter});
        if (filter.find("[v]") != std::string::npos) list.insert(list.end(), {"-map", "[v]"});
    }
    list.insert(list.end(), preMaps.begin(), preMaps.end());
    if (!filter.empty() && filter.find("[a]") != std::string::npos) list.insert(list.end(), {"-map", "[a]"});

    // Further maps, then codecs and container.
    list.insert(list.end(), maps.begin(), maps.end());
    list.insert(list.end(), format.begin(), format.end());
    return list;
}

} // namespace tamber
