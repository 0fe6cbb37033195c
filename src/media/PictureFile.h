#pragma once
// Decoding picture files and tool output into the one picture form the renderers work in:
// premultiplied ARGB in the sRGB colour space.
#include <QImage>

#include <filesystem>
#include <string_view>

namespace tamber {

// The picture file with its orientation applied and its longer side at most `maxPixels`
// (never enlarged). HEIF pictures go through libheif, Photoshop documents (.psd, .psb) through our
// own reader's merged picture. Null when the file cannot be decoded.
QImage decodePictureFile(const std::filesystem::path& file, int maxPixels);

// Encoded picture bytes (such as PNG from ffmpeg). Null when they do not decode.
QImage decodePictureBytes(std::string_view bytes);
// The same bytes decoded as `decodePictureFile` decodes a file of them: longer side at most
// `maxPixels`.
QImage decodePictureBytes(std::string_view bytes, int maxPixels);

} // namespace tamber
