#include "pipeline/PreviousResults.h"

#include "outcome/BuildError.h"
#include "pipeline/Housekeeping.h"

namespace tamber {

namespace fs = std::filesystem;

namespace {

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

} // namespace

fs::path PreviousResults::asideName(const fs::path& result) {
    return result.parent_path() / ("." + result.filename().string() + ".previous");
}

PreviousResults::PreviousResults(const Project& project, const fs::path& discFolder, const fs::path& build)
    : build_(build) {
    const fs::path image = Housekeeping::imageFile(project, build);
    const fs::path results[] = {discFolder, Housekeeping::reportFile(discFolder), image,
                                Housekeeping::layerBreakFile(image)};
    for (const fs::path& result : results) {
        const fs::path aside = asideName(result);
        std::error_code ec;
        if (present(aside)) {
            // A build killed while this was aside: what stands in its place is not a finished disc.
            Housekeeping::removeOwned(result, build_);
            fs::rename(aside, result, ec);
            if (ec)
                throw BuildError::tool("The previous build's " + result.filename().string() +
                                       " could not be put back: " + ec.message() + ".");
        }
        if (!present(result)) continue;
        fs::rename(result, aside, ec);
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
    for (const fs::path& result : aside_) Housekeeping::removeOwned(asideName(result), build_);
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
