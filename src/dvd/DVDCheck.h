#pragma once
// The DVD branch of the finished-disc check: reads back the VIDEO_TS the author wrote and tests
// it the way a player meets it. Every failed test adds one sentence to the report.
#include "outcome/DiscCheckReport.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tamber {

class BuildContext;
namespace UDFImage {
class ImageCopies;
}

namespace DiscCheck {

// Checks the disc folder's VIDEO_TS; `layerBreak` is the one the author placed on a dual-layer
// disc. Reads the project's disc size and reports progress through the context. The VOB files'
// bytes go to `copies`, when given, to be compared with the image's as they are read.
void dvd(const std::filesystem::path& folder, Report& report, const BuildContext& ctx,
         std::optional<std::int64_t> layerBreak, UDFImage::ImageCopies* copies = nullptr);

} // namespace DiscCheck
} // namespace tamber
