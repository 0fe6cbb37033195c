#pragma once
// DVD-Video sub-pictures: two-bit bitmaps, run-length coded into sub-picture units and carried
// in 2048-byte packs of private stream 1. Used for menu highlights and for subtitles.
#include "model/ByteWriter.h"
#include "model/Geometry.h"

#include <cstdint>
#include <vector>

class QImage;

namespace tamber {

// A DVD palette entry (Y << 16 | Cr << 8 | Cb) in BT.601 studio range; components 0 to 1.
std::uint32_t dvdYCrCb(double red, double green, double blue);
std::uint32_t dvdYCrCb(const RGBA& colour);  // alpha is ignored

namespace SPUEncoder {

// The 2-bit picture of a grey image drawn at exactly width × height: one byte per pixel,
// 0 below grey 40, 1 below 120, 2 up to 199, 3 from 200.
Bytes pixels(const QImage& picture, int width, int height);

// The run-length nibbles of the lines first, first + 2, ... of a 2-bit picture, every line
// starting on a byte boundary.
Bytes rleField(const Bytes& pixels, int width, int height, int first);

// A whole sub-picture unit for a menu highlight: both fields and one display control sequence
// that shows the full area with every pixel kind transparent (the highlight supplies colours).
Bytes unit(const Bytes& pixels, int width, int height);

// The unit cut into 2048-byte program-stream packs of private stream 1, sub-stream 0x20 + stream.
std::vector<Bytes> packs(const Bytes& unit, std::uint64_t pts, std::uint64_t scr, int stream);

} // namespace SPUEncoder
} // namespace tamber
