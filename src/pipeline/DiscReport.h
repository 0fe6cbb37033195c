#pragma once
// The plain-text report written beside every disc that passed its check. It is read back from
// the disc's own files, never from the project, so it documents what a player will find: the
// header here, then the section of the disc's kind.
#include "pipeline/DiscKinds.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tamber {

class BuildContext;

namespace DiscReport {

// The version of Tamber when this process is Tamber itself; none otherwise.
std::optional<std::string> runningVersion();

std::string text(const std::filesystem::path& folder, DiscFormat format, const std::optional<std::string>& name,
                 std::chrono::system_clock::time_point date);

// Writes the report beside the made disc's folder, replacing any earlier one, and logs where;
// none when it cannot be written (which is logged and never stops the build).
std::optional<std::filesystem::path> save(const BuildContext& ctx, const DiscKind::Made& made);

} // namespace DiscReport
} // namespace tamber
