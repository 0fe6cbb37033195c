#pragma once
// The one build sequence, run by the command line and by the windowed build alike: remove the
// previous results, make sure the disc fits in the free space, plan the bit rates, author the
// disc, check it, save its report, write the image, burn it when asked, and tidy the work
// folder. The front ends differ only in how they show what happens and in what they ask for.
#include "burn/BurnRequest.h"
#include "pipeline/DiscKinds.h"
#include "pipeline/OutputChoice.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tamber {

class BuildContext;
class JobContext;

namespace BuildSequence {

// The context of a build of the disc project into the project's "Build" folder: the work folder
// "Work" with the encode cache "Encoded" inside it, and the disc folder named after the project.
std::shared_ptr<BuildContext> context(Project disc, const std::filesystem::path& buildFolder,
                                      std::function<void(const std::string&)> log,
                                      std::function<void(const std::string&, double)> progress);

struct Options {
    OutputChoice output = OutputChoice::image;
    // After a successful build, keep the encode cache with the entries this build used (so a
    // rebuild reuses them); otherwise the whole work folder goes.
    bool keepEncoded = true;
    // The drive chosen for a burn; none: the first that can burn the disc.
    std::optional<std::string> burner;
};

// What the front end does itself.
struct Front {
    // Told the report's location as soon as it is saved (none when it could not be).
    std::function<void(const std::optional<std::filesystem::path>& report)> reportSaved;
    // Burns the image and logs the burn. Without it a burn is refused with a sentence.
    std::function<void(const BurnRequest& request, JobContext& job, const std::filesystem::path& image,
                       const std::filesystem::path& buildFolder)>
        burn;
};

// What a successful build made.
struct Result {
    DiscKind::Made made;
    std::filesystem::path location;          // the image (a Video CD's cue sheet), or the disc folder
    std::optional<std::filesystem::path> image;
    std::optional<std::filesystem::path> report;
    std::optional<std::int64_t> layerBreak;  // the sector of a dual-layer disc's layer change
};

// Runs the whole build on the calling thread with the context's project and folders. Throws
// BuildError: `refused` when the disc will not fit in the free space (nothing was touched but
// the previous results), otherwise after cleaning up as far as the build got.
Result run(BuildContext& ctx, const Options& options, const Front& front);

// Writes the disc image named after the project into the folder and, when the author placed a
// layer break, the layer-break file beside it. A Video CD's cue sheet is returned as it is.
std::filesystem::path makeImage(BuildContext& ctx, const DiscKind::Made& made, const std::filesystem::path& into);

} // namespace BuildSequence
} // namespace tamber
