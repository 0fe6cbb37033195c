#pragma once
// The DVD branch of the finished-disc check: reads back the VIDEO_TS the author wrote and tests
// it the way a player meets it. Every failed test adds one sentence to the report.
#include "outcome/DiscCheckReport.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tamber {

class BuildContext;

namespace DiscCheck {

// Checks the disc folder's VIDEO_TS; `layerBreak` is the one the author placed on a dual-layer
// disc. Reads the project's disc size and reports progress through the context.
void dvd(const std::filesystem::path& folder, Report& report, const BuildContext& ctx,
         std::optional<std::int64_t> layerBreak);

} // namespace DiscCheck
} // namespace tamber
