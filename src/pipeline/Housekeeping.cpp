/*
 * Derives the paths of a build's results from the project's name and format, and deletes what
 * builds leave in the build and work folders. The disc folder and the image both start from the
 * base name; the report's path is then derived from the disc folder's and the layer-break file's
 * from the image's. Deletions take error codes instead of throwing, so an entry that cannot be
 * removed is passed over. A half-made disc folder goes through the same ownership test as any
 * other result, with the work folder's parent standing for the build folder.
 */
#include "pipeline/Housekeeping.h"

#include <algorithm>

#include "encode/BuildContext.h"
#include "model/FileName.h"
#include "model/Utf8.h"
#include "outcome/BuildError.h"
#include "pipeline/BitratePlan.h"
#include "pipeline/DiscKinds.h"

namespace tamber {

namespace {

namespace fs = std::filesystem;

// Names in the build folder that belong to every build of the project, never to one disc. Case
// is ignored, as some volumes do.
bool isReserved(const std::string& name) {
    const std::string key = lowerAscii(name);
    return key == "work" || key == "burn log.txt";
}

} // namespace

bool Housekeeping::keptForEveryBuild(const std::string& name) { return isReserved(name); }

namespace {

// A path ending in a separator has an empty last component: "Build/Trip/" becomes "Build/Trip"
// here, so that names and parents can be compared.
fs::path withoutTrailingSeparator(const fs::path& path) {
    const fs::path normal = path.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

} // namespace

std::string Housekeeping::baseName(const Project& project) { return fileName(project.name, "Untitled Disc"); }

fs::path Housekeeping::discFolder(const Project& project, const fs::path& build) {
    std::string name = baseName(project);
    if (const DiscKind* kind = discKind(project.format)) name += kind->folderSuffix;
    // Tested after the suffix is added, since only the final name can collide: "Work" with an
    // empty suffix becomes "Work (Disc)".
    if (isReserved(name)) name += " (Disc)";
    return build / name;
}

fs::path Housekeeping::imageFile(const Project& project, const fs::path& folder) {
    return folder / (baseName(project) + ".iso");
}

fs::path Housekeeping::layerBreakFile(const fs::path& image) {
    fs::path file = image;
    return file.replace_extension("dvd");
}

fs::path Housekeeping::reportFile(const fs::path& discFolder) {
    const fs::path folder = withoutTrailingSeparator(discFolder);
    // Appended, not set as an extension, so a dot in the name survives: "Trip 1.2" gives "Trip 1.2
    // Report.txt".
    return folder.parent_path() / (folder.filename().string() + " Report.txt");
}

void Housekeeping::removeOwned(const fs::path& path, const fs::path& build) {
    const fs::path target = withoutTrailingSeparator(path);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == ".." || isReserved(name)) return;
    // The comparison is of text, not of the disk: a relative path never matches an absolute build
    // folder, and then nothing is removed.
    if (target.parent_path() != withoutTrailingSeparator(build)) return;
    std::error_code ec;
    fs::remove_all(target, ec);
}

namespace {

// Whether a name in the build folder is one of our writers' hidden partial files.
bool partialWrite(const std::string& name) {
    if (!name.starts_with(".")) return false;
    if (name.find(".iso.part-") != std::string::npos) return true;
    // The atomic writer's temporary: "." + the destination's name + "." + six letters or digits.
    constexpr size_t randomPart = 6;
    // ".Trip.dvd.a1B2c3" has 16 characters: the dot at index 9 precedes the random part, and the 8
    // characters from index 1 give "Trip.dvd".
    if (name.size() < randomPart + 2 || name[name.size() - randomPart - 1] != '.') return false;
    const std::string destination = name.substr(1, name.size() - randomPart - 2);
    return destination.ends_with(" Report.txt") || destination.ends_with(".dvd");
}

} // namespace

void Housekeeping::removePartialWrites(const fs::path& build) {
    std::error_code ec;
    // Collected first, because whether a running directory iterator notices removals is
    // unspecified.
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(build, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (partialWrite(name) && it->is_regular_file(ignored))
            leftovers.push_back(it->path());
    }
    for (const fs::path& leftover : leftovers) {
        std::error_code ignored;
        fs::remove(leftover, ignored);
    }
}

void Housekeeping::logShared(BuildContext& ctx, const BitratePlan& plan) {
    if (plan.rates.empty()) return;
    std::string entries;
    for (const MediaItem& item : ctx.inputs.project.media) {
        auto rate = plan.rates.find(item.id);
        if (rate == plan.rates.end()) continue;
        if (!entries.empty()) entries += ", ";
        entries += "\"" + item.name + "\" " + std::to_string(rate->second / 1000);
    }
    ctx.log("Bit rate shared by how busy each video is (kb/s): " + entries);
}

void Housekeeping::cleanUp(const std::exception& error, BuildContext& ctx, Reached reached) {
    const auto* buildError = dynamic_cast<const BuildError*>(&error);
    const bool cancelled = buildError && buildError->isCancelled();
    // The parent is the build folder only if the work folder lies directly inside it; otherwise
    // removeOwned leaves the disc folder alone.
    if (reached == Reached::start || (reached == Reached::authored && cancelled))
        removeOwned(ctx.inputs.output, ctx.inputs.work.parent_path());

    const fs::path keep = ctx.inputs.cache ? withoutTrailingSeparator(*ctx.inputs.cache) : fs::path();
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(ctx.inputs.work, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        // The cache is spared only as a direct child of the work folder; one nested deeper would
        // go with its parent.
        if (!keep.empty() && withoutTrailingSeparator(entry) == keep) continue;
        std::error_code ignored;
        fs::remove_all(entry, ignored);
    }
}

} // namespace tamber
