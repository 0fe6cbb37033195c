#include "pipeline/PreviousResults.h"

#include "outcome/BuildError.h"
#include "pipeline/BuildFolderLock.h"
#include "pipeline/Housekeeping.h"

namespace tamber {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view asideSuffix = ".previous";
constexpr std::string_view droppedSuffix = ".dropped";

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::int64_t sizeOf(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec))) return std::int64_t(fs::file_size(path, ec));
    std::int64_t total = 0;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) total += std::int64_t(it->file_size(ignored));
    }
    return total;
}

fs::path droppedName(const fs::path& result) {
    return result.parent_path() / ("." + result.filename().string() + std::string(droppedSuffix));
}

// The hidden name's result: ".NAME<suffix>" gives NAME, anything else nothing.
std::string hiddenResult(const std::string& name, std::string_view suffix) {
    if (name.size() <= suffix.size() + 1 || !name.starts_with('.') || !name.ends_with(suffix)) return {};
    return name.substr(1, name.size() - suffix.size() - 1);
}

// What a killed build left directly in the build folder.
struct LeftBehind {
    std::vector<fs::path> aside;    // the results whose set-aside is still there
    std::vector<fs::path> dropped;  // the results given up after the new disc was finished
};

LeftBehind leftBehind(const fs::path& build) {
    LeftBehind left;
    std::error_code ec;
    for (fs::directory_iterator it(build, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (const std::string result = hiddenResult(name, asideSuffix); !result.empty())
            left.aside.push_back(build / result);
        else if (const std::string given = hiddenResult(name, droppedSuffix); !given.empty())
            left.dropped.push_back(build / given);
    }
    return left;
}

} // namespace

fs::path PreviousResults::asideName(const fs::path& result) {
    return result.parent_path() / ("." + result.filename().string() + std::string(asideSuffix));
}

void PreviousResults::recover(const fs::path& build) {
    Housekeeping::removePartialWrites(build);
    const LeftBehind left = leftBehind(build);
    if (!left.dropped.empty()) {
        // The new disc was finished before the build was killed: the old one was on its way out.
        for (const fs::path& result : left.dropped) Housekeeping::removeOwned(droppedName(result), build);
        for (const fs::path& result : left.aside) Housekeeping::removeOwned(asideName(result), build);
        return;
    }
    for (const fs::path& result : left.aside) {
        // A name the build folder keeps for every build (its work folder, its burn log) is never
        // given to a set-aside: such a one is no disc of ours.
        if (Housekeeping::keptForEveryBuild(result.filename().string())) continue;
        // Whatever stands in its place is not a finished disc.
        Housekeeping::removeOwned(result, build);
        std::error_code ec;
        fs::rename(asideName(result), result, ec);
        if (ec)
            throw BuildError::tool("The previous build's " + result.filename().string() +
                                   " could not be put back: " + ec.message() + ".");
    }
}

void PreviousResults::recoverIfFree(const fs::path& build) {
    const BuildFolderLock lock = BuildFolderLock::ifFree(build);
    if (!lock.held()) return;
    try {
        recover(build);
    } catch (const BuildError&) {
        // Left set aside: the next build names what is in the way.
    }
}

PreviousResults::PreviousResults(const Project& project, const fs::path& discFolder, const fs::path& build)
    : build_(build) {
    recover(build_);
    const fs::path image = Housekeeping::imageFile(project, build);
    const fs::path results[] = {discFolder, Housekeeping::reportFile(discFolder), image,
                                Housekeeping::layerBreakFile(image)};
    for (const fs::path& result : results) {
        if (!present(result)) continue;
        std::error_code ec;
        fs::rename(result, asideName(result), ec);
        if (ec) {
            restore();
            throw BuildError::tool("The previous build's " + result.filename().string() +
                                   " could not be set aside while the new one is made: " + ec.message() + ".");
        }
        aside_.push_back(result);
    }
}

std::int64_t PreviousResults::bytes() const {
    std::int64_t total = 0;
    for (const fs::path& result : aside_) total += sizeOf(asideName(result));
    return total;
}

void PreviousResults::drop() {
    // Renamed first, all of them, then removed: a kill while a large folder is being removed
    // must not leave half of it looking like a disc to put back.
    std::vector<fs::path> dropped;
    for (const fs::path& result : aside_) {
        std::error_code ec;
        fs::rename(asideName(result), droppedName(result), ec);
        dropped.push_back(ec ? asideName(result) : droppedName(result));
    }
    for (const fs::path& path : dropped) Housekeeping::removeOwned(path, build_);
    aside_.clear();
}

void PreviousResults::restore() {
    for (const fs::path& result : aside_) {
        Housekeeping::removeOwned(result, build_);
        std::error_code ignored;
        fs::rename(asideName(result), result, ignored);
    }
    aside_.clear();
}

} // namespace tamber
