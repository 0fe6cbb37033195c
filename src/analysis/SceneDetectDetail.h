#pragma once
// The picture side of scene detection, for tests: the cut rule over the tool's grey pictures.
#include <string_view>
#include <vector>

#include "analysis/SceneDetect.h"

namespace tamber::SceneDetect {

// ffmpeg's pictures: 48 × 27 grey bytes each, four per second, without headers.
constexpr int pictureWidth = 48;
constexpr int pictureHeight = 27;
constexpr std::size_t pictureBytes = std::size_t(pictureWidth) * pictureHeight;
constexpr double picturesPerSecond = 4.0;

// The cuts in the pictures, the first showing the video at `from`; a trailing part picture is
// ignored, and fewer than three pictures give none.
std::vector<Cut> cutsIn(std::string_view pictures, double from);

} // namespace tamber::SceneDetect
