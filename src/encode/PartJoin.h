#pragma once
// The parts of a title's MPEG-2 picture joined into one elementary stream, and the check that
// the join is sound: each part's encoder assumed its own buffer level at its start, and the
// joined stream must not empty a player's buffer where the real level was lower.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tamber::Encoder {

// Coded pictures' sizes in bits, in decode order; each counts the sequence and group headers
// that come before it.
std::vector<std::int64_t> pictureBits(std::span<const std::uint8_t> stream);

// The first picture a decoder's buffer cannot hold when it starts full, fills at `peak` bit/s up
// to `size` bits and gives up one picture every 1 / fps seconds; none when every picture fits.
std::optional<std::size_t> bufferUnderflow(const std::vector<std::int64_t>& bits, std::int64_t size,
                                           std::int64_t peak, double fps);

// Renumbers a group header's time code (the 4 bytes after 00 00 01 B8) by `frames` pictures at
// `rate` whole pictures per second. A drop-frame time code stays as it is.
void shiftTimeCode(std::uint8_t* code, std::int64_t frames, int rate);

// Writes the parts one after another into `out`: a part's sequence end code goes unless it is
// the last, and the group time codes run on from part to part (`firstFrames` holds each part's
// first picture in the title). Returns each part's picture sizes (pictureBits) as joined.
// Throws std::system_error on a file error, leaving no output behind.
std::vector<std::vector<std::int64_t>> joinParts(const std::vector<std::filesystem::path>& parts,
                                    const std::vector<std::int64_t>& firstFrames, double fps,
                                    const std::filesystem::path& out);

} // namespace tamber::Encoder
