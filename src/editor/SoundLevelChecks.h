#pragma once
// The sound-level part of the pre-build check: one measurement per sound of the disc, each giving
// at most one warning that takes the user to the media item or menu it is about.
#include <functional>
#include <optional>
#include <vector>

#include "model/Project.h"
#include "pipeline/CheckItem.h"
#include "platform/ProcessRegistry.h"

namespace tamber {

// One sound's check; its measurement runs as one of the children given, so their owner can stop it.
using SoundLevelCheck = std::function<std::optional<CheckItem>(ProcessRegistry& children)>;

// One check per sound of the project, in the project's order. Each measures (or reuses the kept
// measurement) and blocks meanwhile: run them on a worker thread.
std::vector<SoundLevelCheck> soundLevelChecks(const Project& project);

} // namespace tamber
