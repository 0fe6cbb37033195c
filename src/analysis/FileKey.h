#pragma once
// The key under which a measurement of a file is kept: its path, size and modification time, so
// a file that changes on disk is measured anew.
#include <filesystem>
#include <string>

namespace tamber {

// "path|size|seconds since 1970" (the seconds in the shortest form, at least one decimal); a file
// whose attributes cannot be read counts as size 0 and time 0.0.
std::string fileKey(const std::filesystem::path& path);

} // namespace tamber
