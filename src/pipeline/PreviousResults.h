#pragma once
// A rebuild never costs the last good disc. The previous build's results (its disc folder,
// image, layer-break file and report) are set aside under hidden names in the build folder
// while the new build runs, put back exactly as they were when it fails, and removed only once
// it has succeeded. A set-aside left behind by a build that was killed is the last good disc
// and is put back first.
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "model/Project.h"

namespace tamber {

class PreviousResults {
public:
    // Sets aside what a build of `project` into `discFolder` would replace. Throws BuildError
    // naming the file and the system's reason when one cannot be moved.
    PreviousResults(const Project& project, const std::filesystem::path& discFolder,
                    const std::filesystem::path& build);
    PreviousResults(const PreviousResults&) = delete;
    PreviousResults& operator=(const PreviousResults&) = delete;

    // The bytes they take on the disk.
    std::int64_t bytes() const;
    // Removes them for good: the new build succeeded, or needs their room.
    void drop();
    // Removes what a failed build left in their places and puts them back. Never fails.
    void restore();

    // The hidden name a result is set aside under.
    static std::filesystem::path asideName(const std::filesystem::path& result);

private:
    std::filesystem::path build_;
    std::vector<std::filesystem::path> aside_;  // the results (by their own names) now set aside
};

} // namespace tamber
