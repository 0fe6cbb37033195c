#pragma once
// Where a stream's bytes come from, read in order to their end: a pipe, a file, or a file another
// program is still writing.
#include <cerrno>
#include <cstddef>
#include <system_error>
#include <unistd.h>

namespace tamber {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes into `into`, waiting for them when none are there yet; 0 only at the
    // stream's end. Throws std::system_error.
    virtual size_t read(void* into, size_t count) = 0;
};

// A descriptor read as it is: its end is where read() gives 0.
class DescriptorSource : public ByteSource {
public:
    explicit DescriptorSource(int fd) : fd_(fd) {}
    size_t read(void* into, size_t count) override {
        for (;;) {
            const ssize_t n = ::read(fd_, into, count);
            if (n >= 0) return size_t(n);
            if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "read");
        }
    }

private:
    int fd_;
};

} // namespace tamber
