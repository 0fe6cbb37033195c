#pragma once
// The pre-build problem list: everything that will stop a build (errors) or that the user ought
// to know (warnings), in a fixed order, each with one sentence and, where one object is to
// blame, the media item or menu that shows it. Sound levels are not measured here; the build
// controller's check adds them later.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pipeline/CheckItem.h"
#include "model/Project.h"

namespace tamber {

struct BuildProblems {
    // The whole list; "No problems found." alone when nothing fires. Never fails; any thread.
    static std::vector<CheckItem> problems(const Project& project);
    // The list reused for an equal project within 3 s of uptime, for views that ask on every
    // update (identifiers included).
    static std::vector<CheckItem> currentProblems(const Project& project);
    // The same at a given uptime in seconds.
    static std::vector<CheckItem> currentProblems(const Project& project, double now);
};

} // namespace tamber
