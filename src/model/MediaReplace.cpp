// Pointing a title at another file: what no longer fits the new file's length goes, the rest
// (identity, tracks, end action) stays so every link to the title keeps working.
#include "model/Media.h"

#include <algorithm>
#include <filesystem>

namespace tamber {

MediaItem MediaItem::replacingFile(const std::string& newPath, const MediaInfo& newInfo) const {
    MediaItem copy = *this;
    const double d = newInfo.duration;
    if (name == std::filesystem::path(path).stem().string()) copy.name = std::filesystem::path(newPath).stem().string();
    copy.path = newPath;
    copy.info = newInfo;
    if (copy.outPoint && d <= *copy.outPoint) copy.outPoint.reset();
    // Less than a second of picture after a mark is no place to start playing.
    if (copy.inPoint && *copy.inPoint >= d - 1) copy.inPoint.reset();
    std::erase_if(copy.chapters, [&](const Chapter& c) { return c.time >= d - 1; });
    return copy;
}

} // namespace tamber
