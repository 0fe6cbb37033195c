#pragma once
// A finished Video CD read back through its cue sheet, as the burner reads it: the check's
// branch, the measure of its size and the report's section.
#include "outcome/DiscCheckReport.h"
#include "outcome/ReportText.h"

#include <cstdint>
#include <filesystem>

namespace tamber {

namespace DiscCheck {

// The bin the cue sheet names: readable, whole sectors, each with its sync mark; its file system,
// entry table and play sequence as players read them, with one menu for each of the project's
// `menus`.
void vcd(const std::filesystem::path& cue, std::size_t menus, Report& report);
// The disc's payload bytes: whole sectors of the bin (or, when the sheet cannot be read, of the
// cue file itself) at 2324 bytes each; 0 when no size can be read.
std::int64_t vcdBytes(const std::filesystem::path& cue);

} // namespace DiscCheck

namespace DiscReport {

// The Video CD section, from the first cue sheet in the disc folder.
void vcd(const std::filesystem::path& discFolder, Lines& lines);

} // namespace DiscReport
} // namespace tamber
