#pragma once
// Readers of the MPEG-1 program streams a Video CD is made of. The Video CD encodes write packs
// of exactly 2324 bytes, the user data of one form-2 sector, so that every pack is one sector.
// Only the system layer, the packets' time stamps and the start codes are looked at; nothing is
// decoded.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tamber::VCDAuthor {

// The number of packs of the stream; a file that is empty or not a whole number of packs fails
// with BuildError::tool naming the file and its size.
int packCount(const std::filesystem::path& mpeg);

// For each time (seconds from the stream's start), the first pack that holds a group-of-pictures
// start code and whose group's first picture is shown at that time or later (within half a
// picture), counted from the stream's first picture; a pack whose video packet gives no picture
// time goes by its clock reference, from 0.3 s before the time. None when no pack qualifies. Maps the file once and walks its
// packs once, whatever the number or order of the times. Throws when the file cannot be read.
std::vector<std::optional<int>> packsAt(const std::filesystem::path& mpeg, const std::vector<double>& seconds);

// The stream id of the pack's first packet after any system header, or 0.
std::uint8_t streamID(std::span<const std::uint8_t> pack);

} // namespace tamber::VCDAuthor
