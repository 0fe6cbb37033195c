#pragma once
// A plain file read at any offset into the caller's own buffer. A checker that walks gigabytes of
// disc files through it holds only that buffer: unlike a mapping, the pages it has read do not
// stay resident in the process, so its memory does not grow with the files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace tamber {

class FileReader {
public:
    // None when the file cannot be opened or is not a plain file (a pipe could wait for ever).
    static std::optional<FileReader> open(const std::filesystem::path& path);

    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // The file's length when it was opened.
    std::int64_t size() const { return size_; }

    // Fills `into` from byte `offset` on; returns how many bytes were read, fewer when the file
    // ends first or a read fails (a damaged disc), none for a negative offset.
    std::size_t read(std::int64_t offset, std::span<std::uint8_t> into) const;

private:
    FileReader(int fd, std::int64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::int64_t size_ = 0;
};

} // namespace tamber
