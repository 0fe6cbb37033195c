#pragma once
// Finished encodes kept under a name made from everything that decides their bytes, so a later
// build whose encode would be identical copies the earlier result instead of encoding again.
// The cache is a plain folder ("Encoded" in the build's work folder) of files named with the
// 64-hex key and the output's extension.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encode/EncodeJob.h"
#include "media/FileStamp.h"

namespace tamber::EncodeCache {

// Files of the build itself are hashed whole up to this size; a larger one is not cached.
constexpr std::uintmax_t maxHashedWorkFile = (std::uintmax_t(1) << 26) - 1;

// The SHA-256 key of an encode: ffmpeg's own stamp, the argument list (without the output), the
// job's cache text, and each input (files the build made by their contents, other files by
// their stamps). None when the encode must not be cached.
std::optional<std::string> key(const std::vector<std::string>& arguments, const EncodeJob& job,
                               const std::filesystem::path& work);

// The SHA-256 digest of the bytes as 64 lowercase hexadecimal digits (the recovery copies are
// named with it too).
std::string sha256(std::string_view bytes);

// Makes the destination a copy of a cache entry, replacing it: a reflink or a hard link where
// the file system allows one, else a copy. Throws the file system's error.
void clone(const std::filesystem::path& entry, const std::filesystem::path& destination);

// Puts a finished output into the cache through a ".part" file, so a partial entry never carries
// the final name: the output is flushed to the disk and then shared by reflink or hard link, and
// only copied where the file system allows neither. Throws the file system's error and leaves no
// ".part" behind.
void store(const std::filesystem::path& output, const std::filesystem::path& entry);

} // namespace tamber::EncodeCache
