#pragma once
// Turns the project of a build into a complete BDMV folder for the Blu-ray kinds (HD, 4K and
// "HD DVD"): every title and menu encoded at once, each clip finished as its encode ends
// (buttons and pop-up menu multiplexed in, the stream compacted and scanned, its clip
// information and playlist written), then the movie objects and the index.
#include "encode/BuildContext.h"
#include "udf/ImageFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tamber::BlurayAuthor {

// Clip numbers of titles run from 1 and menus start at 1001; the index holds 999 titles.
inline constexpr int mostTitles = 999;

// The sentence that refuses a project with more titles than that, before any encode.
std::string tooManyTitles(std::size_t titles);

// Builds BDMV and CERTIFICATE in the context's output folder at the video rate (bit/s) and
// returns that folder.
std::filesystem::path build(BuildContext& ctx, std::int64_t rate);

// The files of a finished disc folder in image order (navigation, playlists, clip information,
// streams, then the backups) and the folders the image always holds.
struct Order {
    std::vector<ImageFile> files;
    std::vector<std::vector<std::string>> dirs;
};
Order fileOrder(const std::filesystem::path& discFolder);

} // namespace tamber::BlurayAuthor
