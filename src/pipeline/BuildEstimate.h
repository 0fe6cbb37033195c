#pragma once
// How long a build (and a burn with its read-back check) will take and how much free space it
// needs, with the one sentence the build sheet shows; the build refuses to start without room.
// Its two rough formats, roughTime() and roughSize(), are also those of the image error and the burn
// log.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "pipeline/OutputChoice.h"
#include "model/Project.h"

namespace tamber {

struct BuildEstimate {
    double buildSeconds = 0;
    double burnSeconds = 0; // 0 unless burning
    std::int64_t needBytes = 0;
    std::optional<std::int64_t> freeBytes; // where the project lies, when known
    std::string volume;                    // that volume's name, or "this disk"

    // From the memoised plan (no probing). `folder` is the build folder, none for a project
    // never saved.
    BuildEstimate(const Project& project, const std::optional<std::filesystem::path>& folder, OutputChoice output);

    std::string text() const;
};

} // namespace tamber
