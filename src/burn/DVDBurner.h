#pragma once
// A double-layer DVD written with its layer break exactly where the DVD author placed it, by
// growisofs, then read back block by block against the image.
#include "burn/BurnRequest.h"
#include "platform/Burner.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tamber {

class JobContext;

namespace DVDBurner {

// Burns the whole DVD-9 image with layer 0 ending after `layerBreak` sectors on the DVD burner
// chosen from `drives` (`burner` when it can), noting it in `burned`. Throws BuildError.
void burn(const std::filesystem::path& image, std::int64_t layerBreak, const std::optional<std::string>& burner,
          JobContext& ctx, const std::vector<Burner>& drives, BurnResult& burned);

// growisofs's progress lines ("… (12.3%) …") as a fraction; none for other lines.
std::optional<double> progressOf(std::string_view line);

} // namespace DVDBurner
} // namespace tamber
