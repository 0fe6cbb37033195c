#pragma once
// ffprobe's packet listing ("-show_entries packet=pts_time,flags -of csv=p=0"): one line per
// packet, its time and its flags ("K_" marks a key packet).
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

struct Packet {
    double time = 0;
    std::string flags;
};

// Lines are split at commas with empty pieces dropped; a line with fewer than two pieces, or
// whose first piece is not a number (such as "N/A"), is skipped.
std::vector<Packet> readPackets(std::string_view listing);

} // namespace tamber
