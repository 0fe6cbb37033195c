#pragma once
// A rebuild never costs the last good disc. The previous build's results (its disc folder,
// image, layer-break file and report) are set aside under hidden names in the build folder
// while the new build runs, put back exactly as they were when it fails, and removed only once
// it has succeeded. A set-aside left behind by a build that was killed is the last good disc
// and is put back first.
//
// A kill can come at any moment, so what is left in the build folder must tell on its own
// whether the new disc was finished. Giving the set-asides up is that moment: each is first
// renamed to a "dropped" name and only then removed. A "dropped" name left behind means the new
// disc was done (or their room was given to it), so whatever is still set aside goes too; a
// set-aside with no "dropped" name beside it means the new disc never was, so what stands under
// its name is removed (only there, inside the build folder) and the set-aside takes its place.
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "model/Project.h"

namespace tamber {

class PreviousResults {
public:
    // Sets aside what a build of `project` into `discFolder` would replace, after recovering
    // from a killed build (the caller holds the build folder's lock). Throws BuildError naming
    // the file and the system's reason when one cannot be moved.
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

    // Tidies up after a build that was killed: puts back what it set aside unless a finished disc
    // took its place, and removes the partial images it was writing. Only while the build
    // folder's lock is held. Throws BuildError naming a set-aside that cannot be put back.
    static void recover(const std::filesystem::path& build);
    // The same for whatever starts with a project (a check, the editor opening it): only when no
    // build holds the folder's lock, and without a word when something cannot be put back.
    static void recoverIfFree(const std::filesystem::path& build);

private:
    std::filesystem::path build_;
    std::vector<std::filesystem::path> aside_;  // the results (by their own names) now set aside
};

} // namespace tamber
