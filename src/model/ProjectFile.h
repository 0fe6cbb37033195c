#pragma once
// The project file: one JSON document, pretty-printed with the keys of every object sorted.
// Reading is Project::load; the editor saves through ProjectFile::write (its AppModel::write).
#include "model/Project.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace tamber::ProjectFile {

// Far beyond any real project (thousands of media items take a few megabytes), and small enough
// to hold in memory: a file larger than this is refused unread.
constexpr std::size_t largestFile = 64 * 1024 * 1024;

// The file's bytes for a project. Throws WriteError when a text in it is not valid UTF-8.
std::string encode(const Project& project);

// Encodes the project and writes it atomically: a failed write leaves the old file as it was.
// Throws WriteError.
void write(const Project& project, const std::filesystem::path& path);

} // namespace tamber::ProjectFile
