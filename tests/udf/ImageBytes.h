#pragma once
// Reading numbers back out of image bytes, for the few checks no outside reader can make
// (unique IDs, allocation descriptors, tag checksums).
#include "model/ByteWriter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace tamber::test {

inline std::int64_t le16At(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
inline std::int64_t le32At(const Bytes& b, size_t at) { return le16At(b, at) | (le16At(b, at + 2) << 16); }
inline std::int64_t le64At(const Bytes& b, size_t at) { return le32At(b, at) | (le32At(b, at + 4) << 32); }
inline std::int64_t be32At(const Bytes& b, size_t at) {
    return (std::int64_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

inline Bytes readSector(const std::filesystem::path& image, std::int64_t sector) {
    Bytes bytes(2048);
    std::ifstream in(image, std::ios::binary);
    in.seekg(sector * 2048);
    in.read(reinterpret_cast<char*>(bytes.data()), 2048);
    return bytes;
}

// The descriptor tag's checksum over bytes 0 to 3 and 5 to 15.
inline bool tagChecksumHolds(const Bytes& d) {
    unsigned sum = 0;
    for (size_t i = 0; i < 16; ++i) sum += i == 4 ? 0 : d[i];
    return std::uint8_t(sum) == d[4];
}

} // namespace tamber::test
