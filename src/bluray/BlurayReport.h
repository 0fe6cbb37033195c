#pragma once
// The Blu-ray section of the disc report: the index with its titles, the movie objects, each
// playlist with its play items and chapters, each clip with its streams, read back from BDMV.
#include "outcome/ReportText.h"

#include <filesystem>

namespace tamber::DiscReport {

void bluray(const std::filesystem::path& bdmv, Lines& lines);

} // namespace tamber::DiscReport
