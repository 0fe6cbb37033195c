#pragma once
// The project file: one JSON document, pretty-printed with the keys of every object sorted.
// Reading is Project::load; the editor saves through ProjectFile::write (its AppModel::write).
#include "model/Project.h"

#include <filesystem>
#include <string>

namespace tamber::ProjectFile {

// The file's bytes for a project. Throws WriteError when a text in it is not valid UTF-8.
std::string encode(const Project& project);

// Encodes the project and writes it atomically: a failed write leaves the old file as it was.
// Throws WriteError.
void write(const Project& project, const std::filesystem::path& path);

} // namespace tamber::ProjectFile
