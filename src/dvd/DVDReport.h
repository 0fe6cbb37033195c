#pragma once
// The DVD-Video section of the disc report: the video manager, then each title set with its
// streams, menus, titles, chapters and VOB files, read back from the IFO files.
#include "outcome/ReportText.h"

#include <filesystem>

namespace tamber::DiscReport {

void dvd(const std::filesystem::path& videoTS, Lines& lines);

} // namespace tamber::DiscReport
