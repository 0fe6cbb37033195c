#pragma once
// The two steps of a build between the plan and the result that need no controller, so the
// command-line build runs them too: the author of the project's disc kind, wrapped into what
// the disc check, the report and the image writer take, and the disc image itself.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "build/disc/ImageFile.h"
#include "build/disc/UDFVersion.h"

namespace tamber {

class BuildContext;

struct BuildSteps {
    // What an author made.
    struct Made {
        std::filesystem::path folder;            // the disc folder (a Video CD's: the output folder)
        std::vector<ImageFile> files;            // the image's files in image order; none for a Video CD
        std::vector<std::vector<std::string>> dirs; // folders the image holds even when empty
        UDFVersion udf = UDFVersion::v102;
        std::optional<std::filesystem::path> vcdImage; // the Video CD's cue sheet: no UDF image is made
    };

    // The Blu-ray and Video CD authors, installed by their owners at start-up.
    struct Authors {
        // Writes the BDMV structure into the context's output folder and returns that folder.
        std::function<std::filesystem::path(BuildContext& ctx, std::int64_t rate)> bluray;
        // The BDMV files in image order, and the folders the image holds even when empty.
        std::function<std::pair<std::vector<ImageFile>, std::vector<std::vector<std::string>>>(
            const std::filesystem::path& folder)>
            blurayFileOrder;
        // Writes the Video CD's bin and cue image into the output folder; returns the cue sheet.
        std::function<std::filesystem::path(BuildContext& ctx)> videoCD;
    };
    static void setAuthors(Authors authors);

    // Runs the author of the project's disc kind; its BuildError passes through unchanged.
    static Made author(BuildContext& ctx, std::int64_t rate);
    // Writes the UDF image named after the project into the folder and, when the DVD author
    // placed a layer break, the layer-break file beside it. A Video CD's cue sheet is returned
    // as it is.
    static std::filesystem::path makeImage(BuildContext& ctx, const Made& made, const std::filesystem::path& into);
};

} // namespace tamber
