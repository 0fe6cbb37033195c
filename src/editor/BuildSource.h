#pragma once
// What a build reads of the editor, on the main thread: the open project and its "Build" folder
// (none while the project has never been saved). The editor is one; tests stand in others. Kept
// apart from the build controller so that the editor's header does not pull in the build.
#include "model/Project.h"

#include <filesystem>
#include <optional>

namespace tamber {

class BuildSource {
public:
    virtual ~BuildSource() = default;
    virtual std::optional<Project> project() const = 0;
    virtual std::optional<std::filesystem::path> buildFolder() const = 0;
};

} // namespace tamber
