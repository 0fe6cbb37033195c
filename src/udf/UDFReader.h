#pragma once
// Reading the file tree of a UDF image the way a player's UDF code does: the anchor at sector
// 256, the volume descriptors it leads to, the partition maps (a physical partition, and the
// metadata partition of UDF 2.50), the file set, and every directory and file entry below the
// root. Each file comes back with where its bytes lie in the image; nothing of a file's data is
// read here.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tamber::UDFRead {

// Bytes of the image, from its first byte.
struct Extent {
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

struct File {
    std::string path;  // components joined with "/", as the image names them
    std::int64_t size = 0;
    std::vector<Extent> extents;  // in file order, their lengths adding up to size
};

// Fills all of `into` from image byte `offset` on; false when the image does not hold them.
using ReadAt = std::function<bool(std::int64_t offset, std::span<std::uint8_t> into)>;

// Every file of the image in directory order; or, when the tree cannot be read, the words that
// say what cannot ("its root directory cannot be read").
std::variant<std::vector<File>, std::string> files(const ReadAt& read);

} // namespace tamber::UDFRead
