#pragma once
// Blu-ray subtitles: a presentation-graphics stream of "PG" segments, one epoch per cue.
#include "subtitles/Subtitles.h"

#include <filesystem>
#include <vector>

namespace tamber::Subtitles {

// The Blu-ray's way of storing a subtitle track, for the title encode.
StreamWriter pgsStreamWriter();

// Writes a Blu-ray presentation-graphics stream ("PG" segments) of the cues.
void pgsStream(const std::vector<Cue>& cues, int width, int height, int rateCode, const Look& look,
               const std::filesystem::path& file);

} // namespace tamber::Subtitles
