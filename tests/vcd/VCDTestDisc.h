#pragma once
// A whole Video CD image made from our format pieces, laid out and written sector by sector as
// the author lays out a disc, so that vcd-info and cd-info can judge the pieces on a real disc.
#include "model/Project.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace tamber::test {

struct TestDisc {
    std::filesystem::path bin, cue;
};

// videos: one encoded stream per media item; stills: one per menu. highestListID, when given,
// replaces what INFO.VCD declares (to show what readers make of a wrong value).
TestDisc writeTestDisc(const Project& project, const std::vector<std::filesystem::path>& videos,
                       const std::vector<std::filesystem::path>& stills, const std::filesystem::path& folder,
                       std::optional<int> highestListID = std::nullopt);

} // namespace tamber::test
