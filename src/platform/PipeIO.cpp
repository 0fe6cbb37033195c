/*
 * Blocking reads of a descriptor, retried when a signal interrupts them. readAll hands on raw
 * chunks from a thread of the group and marks the end with an empty one; readLines builds on it
 * and takes that mark as the cue to pass a last unended line. readFull works on the calling thread
 * instead.
 */
#include "platform/PipeIO.h"

#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>

#include "model/Utf8.h"

namespace tamber {

void readAll(int fd, WaitGroup& group, std::function<void(std::string_view)> chunk) {
    group.go([fd, chunk = std::move(chunk)] {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // A read error ends the loop as end-of-file does, so the receiver still gets its
            // closing empty chunk.
            if (n <= 0) break;
            chunk(std::string_view(buffer, static_cast<size_t>(n)));
        }
        chunk({});
    });
}

// Bytes are split into lines before they are decoded, so a character cut in two by a chunk
// boundary arrives whole.
void readLines(int fd, WaitGroup& group, std::function<void(std::string_view)> line, std::string_view ends) {
    auto pending = std::make_shared<std::string>();
    readAll(fd, group, [pending, line = std::move(line), ends = std::string(ends)](std::string_view chunk) {
        if (chunk.empty()) {
            if (!pending->empty()) line(repairUtf8(*pending));
            pending->clear();
            return;
        }
        pending->append(chunk);
        size_t start = 0;
        for (size_t end; (end = pending->find_first_of(ends, start)) != std::string::npos; start = end + 1) {
            line(repairUtf8(std::string_view(*pending).substr(start, end - start)));
        }
        // Only the unended tail stays: "ab\ncd" passes ab and keeps cd, and a following "e\n" then
        // passes cde.
        pending->erase(0, start);
    });
}

std::optional<std::size_t> readFull(int fd, std::uint8_t* buffer, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, buffer + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += std::size_t(n);
    }
    return got;
}

} // namespace tamber
