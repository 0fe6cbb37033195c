#pragma once
// Reading back a UDF image written earlier: whether the file still ends where its file system
// does. The writer puts an anchor volume descriptor pointer at sector 256 and in the last sector,
// so an image cut short or padded ends without its closing anchor.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tamber::UDFImage {

// The sentence that says what is wrong with the image, naming it by its file name; none when
// both anchors are where they belong.
std::optional<std::string> problem(const std::filesystem::path& image);

// The image's copies of the folder's files, compared with the folder's bytes as another reader
// of the folder passes them (the disc check's scan of the large video files), so that those
// files are read once for both. Safe to use from one thread while another waits for it.
class ImageCopies {
public:
    // None when the image cannot be opened or its file tree cannot be read; `differences` then
    // says why.
    static std::shared_ptr<ImageCopies> open(const std::filesystem::path& image);
    ~ImageCopies();
    ImageCopies(const ImageCopies&) = delete;
    ImageCopies& operator=(const ImageCopies&) = delete;

    // Bytes read from the folder's file `path` (below the folder, "/" between components) from
    // byte `offset` on, against the image's copy. Bytes behind what was compared already, or
    // after a gap, are not compared again; the comparison of a file goes on from where it was.
    void compare(const std::string& path, std::int64_t offset, std::span<const std::uint8_t> bytes);

    // For a folder file of `size` bytes whose every byte was compared: its first byte that
    // differs from the image's copy, or none when all agree. Nothing when not all were compared.
    std::optional<std::optional<std::int64_t>> result(const std::string& path, std::int64_t size) const;

private:
    // Bytes [0, through) of the file compared; `first` once a byte differs, which ends it.
    struct Progress {
        std::int64_t through = 0;
        std::optional<std::int64_t> first;
    };
    struct Image;
    explicit ImageCopies(std::unique_ptr<Image> image);

    std::unique_ptr<Image> image_;
    mutable std::mutex lock_;
    std::map<std::string, Progress> progress_;
};

// The image's UDF file tree, read as a player reads it, against the disc folder it was made
// from: every file of either that the other lacks, and every file whose bytes differ, each one
// sentence (the first five, then how many more). Both are read once from start to end in long
// runs, so the comparison goes at the speed of reading them. Files that `copies` compared whole
// as the disc check read them are not read again.
std::vector<std::string> differences(const std::filesystem::path& image, const std::filesystem::path& folder,
                                     const ImageCopies* copies = nullptr);

} // namespace tamber::UDFImage
