/*
 * Takes a file's key from its stamp, or from its path alone without one.
 */
#include "analysis/FileKey.h"

#include "media/FileStamp.h"

namespace tamber {

std::string fileKey(const std::filesystem::path& path) {
    if (auto stamp = EncodeCache::fileStamp(path)) return *stamp;
    return path.string() + "|0|0.0";
}

} // namespace tamber
