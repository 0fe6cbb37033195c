#pragma once
// Reading back a UDF image written earlier: whether the file still ends where its file system
// does. The writer puts an anchor volume descriptor pointer at sector 256 and in the last sector,
// so an image cut short or padded ends without its closing anchor.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamber::UDFImage {

// The sentence that says what is wrong with the image, naming it by its file name; none when
// both anchors are where they belong.
std::optional<std::string> problem(const std::filesystem::path& image);

// The image's UDF file tree, read as a player reads it, against the disc folder it was made
// from: every file of either that the other lacks, and every file whose bytes differ, each one
// sentence (the first five, then how many more). Both are read once from start to end in long
// runs, so the comparison goes at the speed of reading them.
std::vector<std::string> differences(const std::filesystem::path& image, const std::filesystem::path& folder);

} // namespace tamber::UDFImage
