#pragma once
// A whole file mapped read-only into memory, so that a checker can walk gigabytes of disc files
// while the kernel pages in only what is touched.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace tamber {

class MappedFile {
public:
    // None when the file cannot be opened, measured or mapped. An empty file maps to no bytes.
    static std::optional<MappedFile> open(const std::filesystem::path& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    std::size_t size() const { return size_; }

private:
    MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace tamber
