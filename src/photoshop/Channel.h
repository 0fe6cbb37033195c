#pragma once
// Decoding one channel block of a layer into a plane of 8-bit samples, and assembling a
// layer's planes into a picture.
#include "photoshop/PSDDocument.h"
#include "photoshop/Reader.h"

#include <QColorSpace>
#include <QImage>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace tamber::PSDReader {

// w × h samples, row by row; 16-bit samples keep their high byte.
using Plane = std::vector<std::uint8_t>;
// By channel id: 0 red or grey, 1 green, 2 blue, −1 transparency, −2 user mask.
using Planes = std::map<int, Plane>;

// The block at the cursor (its compression field first), ending at `end`. w and h are positive
// and their product within the caller's limits. Throws PSDError::damaged when the data ends early
// and PSDError::unsupported for an unknown compression.
Plane channel(Reader& r, std::int64_t w, std::int64_t h, int depth, bool big, std::int64_t end);

// One PackBits row into exactly `out.size()` bytes; a short row stays zero-filled.
void unpackRow(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// Exactly `size` bytes: the raw DEFLATE stream after the 2-byte zlib header; what the stream does
// not fill stays zero.
std::vector<std::uint8_t> inflate(std::span<const std::uint8_t> data, std::size_t size);

// The prediction of ZIP blocks undone in place, row by row.
void unpredict(std::vector<std::uint8_t>& rows, std::int64_t w, std::int64_t h, int depth);

// The layer's picture in premultiplied RGBA; null when it cannot be made.
QImage makeImage(const Planes& planes, std::int64_t w, std::int64_t h, bool gray, const QColorSpace& space,
                 const std::optional<PSDRect>& mask, int outside, const PSDRect& rect);

} // namespace tamber::PSDReader
