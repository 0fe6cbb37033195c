#pragma once
// Keeping the project's "Build" folder tidy: the names of what a build makes there (disc
// folder, image, layer-break file, report), removing what a build owns there, logging the
// shared rates, and cleaning up after a failed or cancelled build. Names come from the safe-name
// rule, and nothing is removed unless it lies directly inside the build folder and is neither
// its "Work" folder nor its "Burn Log.txt", so no project name can make a build delete what it
// does not own.
#include <exception>
#include <filesystem>

#include "model/Project.h"

namespace tamber {

class BuildContext;
struct BitratePlan;

struct Housekeeping {
    // The project's name made safe for a file name ("Untitled Disc" when nothing is left of it).
    static std::string baseName(const Project& project);
    // The disc folder in the build folder: the base name, " (Video CD)" for a Video CD, and
    // " (Disc)" when the name would be the work folder's or the burn log's.
    static std::filesystem::path discFolder(const Project& project, const std::filesystem::path& build);
    // The image in a folder: the base name + ".iso".
    static std::filesystem::path imageFile(const Project& project, const std::filesystem::path& folder);
    // The layer-break file beside an image: its name with the extension "dvd".
    static std::filesystem::path layerBreakFile(const std::filesystem::path& image);
    // The report beside a disc folder: its name + " Report.txt".
    static std::filesystem::path reportFile(const std::filesystem::path& discFolder);

    // Whether a name in the build folder belongs to every build of the project ("Work", "Burn
    // Log.txt", in any case), never to one disc.
    static bool keptForEveryBuild(const std::string& name);
    // Removes a file or folder (with its contents) only when it lies directly inside the build
    // folder and is not "Work" or "Burn Log.txt"; every failure is ignored.
    static void removeOwned(const std::filesystem::path& path, const std::filesystem::path& build);

    // Removes the hidden partial files a killed build left directly inside the build folder: the
    // image writer's (".<name>.iso.part-…") and the report's and layer-break file's atomic
    // writes (".<name> Report.txt.XXXXXX", ".<name>.dvd.XXXXXX"). Only while this build holds the
    // folder's lock, when no writer of ours can be using them.
    static void removePartialWrites(const std::filesystem::path& build);
    // Logs the per-video rates shared by busyness, when there are any.
    static void logShared(BuildContext& ctx, const BitratePlan& plan);
    // How far a build got before it ended in an error.
    enum class Reached {
        start,     // nothing was authored yet
        authored,  // the disc folder was written, but its check had not passed
        checked,   // the disc passed its check
    };
    // After a build that ended in `error`: removes the half-made disc folder when it is of no
    // use (the disc had not passed its check, and nothing was authored or the build was
    // cancelled), and everything in the work folder but the encode cache. Never fails.
    static void cleanUp(const std::exception& error, BuildContext& ctx, Reached reached);
};

} // namespace tamber
