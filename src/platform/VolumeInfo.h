#pragma once
// The free space and the name of the volume that holds a folder, for the build's estimate.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tamber {

struct VolumeInfo {
    std::optional<std::int64_t> availableBytes; // none when the question fails
    std::optional<std::string> name;            // the volume's label, none when it has none
};

VolumeInfo volumeInfo(const std::filesystem::path& folder);

} // namespace tamber
