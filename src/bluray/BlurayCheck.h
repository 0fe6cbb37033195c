#pragma once
// The Blu-ray branch of the finished-disc check: reads back the BDMV folder the author wrote
// (navigation, backups, streams, clip information, playlists, movie objects) and tests it the
// way a player meets it. Every failed test adds one sentence to the report.
#include "outcome/DiscCheckReport.h"

#include <filesystem>

namespace tamber {
class BuildContext;
namespace DiscCheck {

// Checks the disc folder's BDMV folder; reports progress through the context.
void bluray(const std::filesystem::path& bdmv, Report& report, const BuildContext& ctx);

} // namespace DiscCheck
} // namespace tamber
