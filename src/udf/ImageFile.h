#pragma once
// One file of a disc image: where it goes on the disc and where its bytes come from.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tamber {

struct ImageFile {
    std::vector<std::string> path;  // components below the image root, e.g. {"VIDEO_TS", "VTS_01_1.VOB"}
    std::filesystem::path source;   // the file whose bytes are copied into the image
    std::int64_t size = 0;          // bytes reserved by the layout; the copy must find exactly these
};

} // namespace tamber
