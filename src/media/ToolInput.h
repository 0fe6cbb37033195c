#pragma once
// How a file is named to ffmpeg and ffprobe: absolute and behind "file:", so that no path (a
// folder called "Film %03d", a name with a colon) is ever read as a pattern or a protocol.
#include <filesystem>
#include <string>

namespace tamber {

std::string toolInput(const std::filesystem::path& path);

} // namespace tamber
