#pragma once
// Draining a child's output pipes while it runs and feeding its input, shared by every process
// runner. The readers run in a WaitGroup so the caller can wait for them after the child ends.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/WaitGroup.h"

namespace tamber {

// Reads the pipe to its end on a thread of the group, passing each chunk as it arrives and one
// empty chunk at end-of-file.
void readAll(int fd, WaitGroup& group, std::function<void(std::string_view)> chunk);

// The same, passing whole lines (UTF-8, invalid bytes repaired, without their end byte); a last
// line without an end is passed at end-of-file.
// `ends` holds the bytes that end a line.
void readLines(int fd, WaitGroup& group, std::function<void(std::string_view)> line, std::string_view ends = "\n");

// Fills the buffer from the file as far as it goes, retrying short and interrupted reads; fewer
// bytes only at its end. None when the read fails (errno says why).
std::optional<std::size_t> readFull(int fd, std::uint8_t* buffer, std::size_t count);

} // namespace tamber
