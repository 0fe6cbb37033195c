#pragma once
// Writing a whole file at once through an AtomicFile: readers only ever see the old or the new
// bytes, which are flushed to the disc before they take the file's name.
#include "model/AtomicFile.h"

#include <filesystem>
#include <string_view>

namespace tamber {

// Throws WriteError with a sentence naming the file and the system's reason.
void writeAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same, but never over an existing file: false, with nothing written, when a file of that
// name is there already. Throws WriteError as writeAtomically does.
bool writeNewAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace tamber
