#pragma once
// A file that came from outside (a project, a recovery copy, a subtitle file, a disc's own
// files) read whole. Only a plain file is ever opened for reading: a pipe would wait for ever
// for a writer and a device such as /dev/zero never ends, so both are refused unread.
#include <cstddef>
#include <filesystem>
#include <string>

namespace tamber::PlainFile {

enum class Problem { none, cannotOpen, notPlain, tooLarge, readFailed };

struct Whole {
    std::string bytes;  // empty unless problem is none
    Problem problem = Problem::none;
    int error = 0;  // the system's errno for cannotOpen and readFailed

    bool ok() const { return problem == Problem::none; }
    // To follow the file's name: "could not be read: No such file or directory", "is not a file
    // Tamber can read", "is too large to be read".
    std::string reason() const;
};

// The whole file, or why not; a file of more than `most` bytes is refused.
Whole read(const std::filesystem::path& path, std::size_t most);

} // namespace tamber::PlainFile
