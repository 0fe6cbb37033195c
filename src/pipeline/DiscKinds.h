#pragma once
// The disc kinds this program builds, one entry each, compiled in: the author that writes the
// disc, its branch of the finished-disc check, its section of the report and what the problem
// list asks of it. The build, the check, the report and the problem list reach a kind only
// through here; a kind without an entry is not part of this version, and the sentence that
// says so comes from here too.
#include "encode/DiscCheckReport.h"
#include "encode/ReportText.h"
#include "model/Project.h"
#include "udf/ImageFile.h"
#include "udf/UDFVersion.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

class BuildContext;

struct DiscKind {
    // What an author made, as the disc check, the report and the image writer take it.
    struct Made {
        std::filesystem::path folder;               // the disc folder (a Video CD's: the output folder)
        std::vector<ImageFile> files;               // the image's files in image order; none for a Video CD
        std::vector<std::vector<std::string>> dirs; // folders the image holds even when empty
        UDFVersion udf = UDFVersion::v102;
        std::optional<std::filesystem::path> vcdImage; // the Video CD's cue sheet: no UDF image is made
    };

    // Writes the disc into the context's output folder at the planned video rate; its
    // BuildError passes through.
    std::function<Made(BuildContext& ctx, std::int64_t rate)> author;
    // Tests a made disc the way a player meets it, filling the report.
    std::function<void(const Made& made, DiscCheck::Report& report, const BuildContext& ctx)> check;
    // Appends the kind's section of the disc report, read back from the disc folder.
    std::function<void(const std::filesystem::path& discFolder, DiscReport::Lines& lines)> report;
    // The bytes a menu's button pictures take in the kind's menu graphics, for the problem list's
    // highlight budget; none for a kind whose menus have no such budget.
    std::function<std::int64_t(const DiscMenu& menu, const Project& project)> highlightBytes;
};

// The entry of a disc kind; none when this version knows nothing of it. An entry without an
// author is a kind whose disc this version cannot build yet.
const DiscKind* discKind(DiscFormat format);

// The one sentence for a kind without an entry: "Building HD Blu-ray discs is not part of this
// version of Tamber."
std::string notInThisVersion(DiscFormat format);

} // namespace tamber
