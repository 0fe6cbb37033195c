/*
 * Checks that an image is whole by looking for its two anchors, at sector 256 and in the last
 * sector. The tests run from the coarse to the fine, and the first that fails supplies the
 * sentence.
 */
#include "udf/ImageCheck.h"

#include "udf/DiscSector.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace tamber::UDFImage {

namespace {

constexpr std::int64_t firstAnchor = 256;
constexpr std::uint16_t anchorTag = 2;

// Whether the sector holds an anchor volume descriptor pointer that knows it stands there: the
// tag's identifier, its checksum and its own location.
bool anchorAt(std::ifstream& in, std::int64_t sector) {
    std::array<unsigned char, 16> tag{};
    // A failed read leaves the stream in an error state in which a later read would fail too.
    in.clear();
    in.seekg(sector * discSectorBytes);
    if (!in.read(reinterpret_cast<char*>(tag.data()), std::streamsize(tag.size()))) return false;
    unsigned sum = 0;
    for (size_t i = 0; i < tag.size(); ++i)
        if (i != 4) sum += tag[i];
    const std::uint16_t id = std::uint16_t(tag[0] | tag[1] << 8);
    const std::uint32_t location = std::uint32_t(tag[12]) | std::uint32_t(tag[13]) << 8 |
                                   std::uint32_t(tag[14]) << 16 | std::uint32_t(tag[15]) << 24;
    return id == anchorTag && (sum & 0xFF) == tag[4] && std::int64_t(location) == sector;
}

} // namespace

std::optional<std::string> problem(const std::filesystem::path& image) {
    const std::string name = "The disc image \"" + image.filename().string() + "\"";
    std::error_code error;
    const auto bytes = std::filesystem::file_size(image, error);
    if (error) return name + " cannot be read: " + error.message() + ".";
    std::ifstream in(image, std::ios::binary);
    if (!in) return name + " cannot be read.";
    // Sector 256 starts at byte 524288, so a file no longer than that cannot hold the first
    // anchor.
    if (std::int64_t(bytes) <= firstAnchor * discSectorBytes || !anchorAt(in, firstAnchor))
        return name + " has no file system.";
    if (std::int64_t(bytes) % discSectorBytes != 0)
        return name + " ends inside a sector: it was cut short or padded.";
    // The size is a multiple of 2048 by now: 1048576 bytes are 512 sectors, and the last is number
    // 511.
    if (!anchorAt(in, std::int64_t(bytes) / discSectorBytes - 1))
        return name + " does not end where its file system does: it was cut short or padded.";
    return std::nullopt;
}

} // namespace tamber::UDFImage
