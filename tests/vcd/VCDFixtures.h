#pragma once
// Small Video CD projects and byte helpers shared by the Video CD tests.
#include "model/ByteWriter.h"
#include "model/Project.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tamber::test {

// "18 00 03" -> bytes.
Bytes hex(const std::string& text);
// The bytes as "18 00 03".
std::string hexOf(const Bytes& bytes, size_t from = 0, size_t n = std::string::npos);

// A Video CD project (no menus, no media) in the standard.
Project vcdProject(TVStandard standard);
// A video item of that many seconds with chapters at the times.
MediaItem video(const std::string& name, double seconds, std::vector<double> chapters = {});
// A menu with one text button per target, stacked down the left half.
DiscMenu textMenu(const std::string& name, const std::vector<PlayTarget>& targets);

// The worked example: menu A (three buttons to videos 1 to 3), menu B (one button: play all),
// three videos ending next, next and last menu, First Play menu A.
Project workedExample();

// Encodes a test pattern with a tone as a Video CD MPEG-1 stream (ffmpeg -target pal-vcd or
// ntsc-vcd); false when ffmpeg failed.
bool encodeVCDStream(const std::filesystem::path& out, bool pal, double seconds);

} // namespace tamber::test
