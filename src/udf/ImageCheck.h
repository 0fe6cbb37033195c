#pragma once
// Reading back a UDF image written earlier: whether the file still ends where its file system
// does. The writer puts an anchor volume descriptor pointer at sector 256 and in the last sector,
// so an image cut short or padded ends without its closing anchor.
#include <filesystem>
#include <optional>
#include <string>

namespace tamber::UDFImage {

// The sentence that says what is wrong with the image, naming it by its file name; none when
// both anchors are where they belong.
std::optional<std::string> problem(const std::filesystem::path& image);

} // namespace tamber::UDFImage
