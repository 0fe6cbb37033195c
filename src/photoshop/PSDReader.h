#pragma once
// Our own reader of Photoshop documents: PSD (version 1) and PSB (version 2), 8, 16 or 32 bits per
// channel, grey, indexed, RGB or CMYK. Blocking and free of shared state; call it off the main thread.
#include "photoshop/PSDDocument.h"
#include "photoshop/PSDError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tamber::PSDReader {

// What a hostile file may make us allocate. A layer or composite beyond `pixels`, or one that
// would take the document's pictures past `totalPixels`, keeps its facts without a picture.
struct Limits {
    std::int64_t side = 300'000;
    std::int64_t pixels = 268'435'456;
    std::int64_t totalPixels = 268'435'456;
};

// The document in the file, mapped rather than copied. Throws PSDError, or
// std::filesystem::filesystem_error when the file cannot be read at all.
PSDDocument read(const std::filesystem::path& file, const Limits& limits = {});

// The document in these bytes. Throws PSDError.
PSDDocument read(std::span<const std::uint8_t> bytes, const Limits& limits = {});

// Only the merged picture, as a slide or a menu background shows it: the layers are not read.
// Null when the picture is beyond the limits or has no colour channels; throws as `read` does for
// the file itself, and PSDError::damaged when its data is missing or cannot fill the picture.
QImage mergedPicture(const std::filesystem::path& file, const Limits& limits = {});
QImage mergedPicture(std::span<const std::uint8_t> bytes, const Limits& limits = {});

// The name of the file's colour mode when it is a Photoshop file in a mode we cannot decode
// ("Lab colour"), so that a build can say so instead of showing a black picture; none otherwise.
std::optional<std::string> unreadableColourMode(const std::filesystem::path& file);

} // namespace tamber::PSDReader
