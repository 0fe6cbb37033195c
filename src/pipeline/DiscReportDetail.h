#pragma once
// The report with the disc kind given, for tests that stand in a kind of their own.
#include "pipeline/DiscReport.h"

namespace tamber::DiscReport {

// The header, then the kind's section when there is a kind.
std::string text(const std::filesystem::path& folder, DiscFormat format, const std::optional<std::string>& name,
                 std::chrono::system_clock::time_point date, const DiscKind* kind);

std::optional<std::filesystem::path> save(const BuildContext& ctx, const DiscKind::Made& made, const DiscKind* kind);

} // namespace tamber::DiscReport
