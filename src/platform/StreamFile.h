#pragma once
// Plain unbuffered file access for the readers and writers that move gigabytes in megabyte
// chunks (VOBs, transport-stream clips). Failures are the system's own errors (std::system_error
// naming the file); closing a written file is checked.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tamber {

class StreamFile {
public:
    static StreamFile openRead(const std::filesystem::path& path);
    // The same read from start to end (the system is told so); none when it cannot be opened.
    static std::optional<StreamFile> openSequential(const std::filesystem::path& path);
    // Creates the file empty (replacing one that exists) for writing.
    static StreamFile create(const std::filesystem::path& path);

    StreamFile(StreamFile&& other) noexcept;
    StreamFile& operator=(StreamFile&& other) noexcept;
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    ~StreamFile();

    // Fills the buffer as far as the file allows; fewer bytes only at its end.
    std::size_t read(std::uint8_t* buffer, std::size_t count);
    void write(const std::uint8_t* data, std::size_t count);
    // A failed close of a written file removes it, so a truncated file never looks finished.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

private:
    StreamFile(int fd, std::filesystem::path path, bool writing) : fd_(fd), path_(std::move(path)), writing_(writing) {}
    int fd_ = -1;
    std::filesystem::path path_;
    bool writing_ = false;
};

} // namespace tamber
