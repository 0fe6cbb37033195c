#pragma once
// MovieObject.bdmv: the disc's HDMV programs, one movie object per entry of the navigation.
#include "model/ByteWriter.h"

#include <vector>

namespace tamber {

struct BDMovieObject {
    std::vector<Bytes> commands;  // 12-byte HDMV commands, in order
    bool resume = false;          // a menu called while this object runs may resume it later
};

namespace BDFiles {

// The bytes of MovieObject.bdmv, objects in number order.
Bytes movieObjects(const std::vector<BDMovieObject>& objects, bool uhd);

} // namespace BDFiles

} // namespace tamber
