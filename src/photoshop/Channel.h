#pragma once
// Decoding one channel block of a layer into 8-bit samples, and assembling a layer's samples
// into a premultiplied picture.
#include "photoshop/PSDDocument.h"
#include "photoshop/Reader.h"

#include <QColorSpace>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace tamber::PSDReader {

// w × h samples, row by row; 16-bit samples keep their high byte, 32-bit floats are scaled from 0 … 1.
using Plane = std::vector<std::uint8_t>;
// By channel id: 0 red or grey, 1 green, 2 blue, −1 transparency, −2 user mask.
using Planes = std::map<int, Plane>;

// The most a compressed byte can unpack to: PackBits makes at most 128 bytes out of 2, Deflate
// never expands more than 1032 times. Bounds what a block's bytes can fill before we allocate.
constexpr std::int64_t mostUnpacked = 64;
constexpr std::int64_t mostInflated = 1032;

// Where decoded samples go: sample x of row y at base + y × rowStride + x × step. A layer's
// channels are decoded straight into the components of its picture, with no plane between.
struct Target {
    std::uint8_t* base = nullptr;
    std::ptrdiff_t step = 1;
    std::ptrdiff_t rowStride = 0;
};

// Decodes the block at the cursor (its compression field first), ending at `end`, into w × h
// samples of the target. w and h are positive and their product within the caller's limits.
// Throws PSDError::damaged when the data ends early and PSDError::unsupported for an unknown
// compression; the target may then be partly written.
void decodeInto(Reader& r, std::int64_t w, std::int64_t h, int depth, bool big, std::int64_t end, const Target& target);

// The block as a plane of its own.
Plane channel(Reader& r, std::int64_t w, std::int64_t h, int depth, bool big, std::int64_t end);

// PackBits rows whose byte counts (`countBytes` each, big-endian) are `counts`, into the target.
void packBitsInto(Reader& r, std::span<const std::uint8_t> counts, int countBytes, std::int64_t w, std::int64_t h,
                  int depth, const Target& target);
// h rows of w samples from uncompressed bytes (depth 8, 16 or 32) into the target.
void scatter(const std::uint8_t* rows, std::int64_t w, std::int64_t h, int depth, const Target& target);

// One PackBits row into `out`; returns how many bytes it produced (the rest is not written).
std::size_t unpackRow(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// Exactly `size` bytes: the raw DEFLATE stream after the 2-byte zlib header; what the stream does
// not fill stays zero.
std::vector<std::uint8_t> inflate(std::span<const std::uint8_t> data, std::size_t size);

// The prediction of ZIP blocks undone in place, row by row.
void unpredict(std::uint8_t* rows, std::int64_t w, std::int64_t h, int depth);

// A picture whose components hold straight samples; `present` says which of red, green, blue and
// alpha were decoded (a missing colour counts as 0, a missing alpha as 255). Applies the user
// mask, premultiplies in place and sets the colour space.
struct Straight {
    QImage picture;
    bool present[4] = {false, false, false, false};
};
struct MaskPlane {
    const Plane* plane = nullptr;
    std::optional<PSDRect> rect;
    int outside = 0;
};
QImage finish(Straight straight, bool gray, const QColorSpace& space, const MaskPlane& mask, const PSDRect& rect);

// The layer's picture from planes; null when it cannot be made.
QImage makeImage(const Planes& planes, std::int64_t w, std::int64_t h, bool gray, const QColorSpace& space,
                 const std::optional<PSDRect>& mask, int outside, const PSDRect& rect);

} // namespace tamber::PSDReader
