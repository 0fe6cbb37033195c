#pragma once
// Copying a project's folders, and the sentences the user reads when the file system refuses.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tamber {

// Copies the folder `from` whole into `to` (made if missing): links stay links, files and folders
// keep their modification times, and the copy is on the disk when it returns. `progress` hears the share of bytes copied after each file.
// Throws std::runtime_error with a sentence naming the file that could not be copied.
void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                const std::function<void(double)>& progress = {});

// Makes a folder and those above it; throws std::runtime_error with a sentence naming it.
void makeFolder(const std::filesystem::path& folder);

// "Could not <doing> "name": reason." for an error of the file system, naming the path it gives
// (or `fallback` when it gives none) by its last part.
std::string fileSystemSentence(const std::filesystem::filesystem_error& error, std::string_view doing,
                               const std::filesystem::path& fallback = {});

} // namespace tamber
