#pragma once
// The file stamp: path, size and modification time in one text. It keys the probe caches and
// the inputs of the encode cache, so a file that changes on disk is probed and encoded anew.
#include <filesystem>
#include <optional>
#include <string>

namespace tamber::EncodeCache {

// "path|size|seconds since 1970", the seconds in the shortest form that reads back to the same
// 64-bit float, with ".0" for whole numbers. None when the file's attributes cannot be read.
std::optional<std::string> fileStamp(const std::filesystem::path& path);

} // namespace tamber::EncodeCache
