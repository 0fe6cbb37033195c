#pragma once
// Where everything landed in a disc image, for a real write and for a dry run alike.
#include <cstdint>
#include <map>
#include <string>

namespace tamber {

struct UDFLayout {
    // First sector of each file's data, counted from the image start, keyed by its path
    // components joined with "/".
    std::map<std::string, std::int64_t> fileStarts;
    std::int64_t totalSectors = 0;  // the image's size in 2048-byte sectors

    bool operator==(const UDFLayout&) const = default;
};

} // namespace tamber
