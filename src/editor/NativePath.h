#pragma once
// File names are bytes on Linux, and not every name is valid UTF-8 (a Latin-1 folder from an old
// disk). Qt holds names as text, which cannot carry such bytes: these keep a path's bytes where
// it passes through Qt, so that the project the user chose is the one opened and saved.
#include <QString>

#include <filesystem>

namespace tamber::NativePath {

// The text a list of paths stores for the path: the path itself when it is valid UTF-8, else its
// bytes written as a "file:" address (%XX for each byte that is not plain).
QString stored(const std::filesystem::path& path);
// The path a stored text names, byte for byte.
std::filesystem::path fromStored(const QString& text);

// The path a Qt widget (a file dialog) names. Qt shows a name that is not UTF-8 with
// replacement characters, and a user types it as they read it, mostly as Latin-1: each part of
// the path that does not exist is looked for among its folder's entries by those two readings.
std::filesystem::path fromShown(const QString& text);

} // namespace tamber::NativePath
