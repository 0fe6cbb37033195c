#pragma once
// What a build works from, fixed when its context is made: the disc's copy of the project and the
// folders it reads and writes. Steps read them; nothing changes them once the build has started.
#include <filesystem>
#include <optional>

#include "model/Project.h"

namespace tamber {

struct BuildInputs {
    Project project;                              // the disc's copy, taken when the build started
    std::filesystem::path work;                   // "Work" in the project's "Build" folder
    std::filesystem::path output;                 // the disc folder the author writes into
    std::optional<std::filesystem::path> cache{};  // the encode cache; none: nothing is cached
};

} // namespace tamber
