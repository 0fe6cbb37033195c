#pragma once
// Writing a file so that readers only ever see the old or the new bytes: a temporary file in the
// same folder, flushed to the disc, then renamed over the old one. A failure at any step leaves
// the old file as it was and removes the temporary file.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tamber {

class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& sentence) : std::runtime_error(sentence) {}
};

// Throws WriteError with a sentence naming the file and the system's reason.
void writeAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same, but never over an existing file: false, with nothing written, when a file of that
// name is there already. Throws WriteError as writeAtomically does.
bool writeNewAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace tamber
