#pragma once
// The fonts a Photoshop type layer really uses, read from its text-engine data.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamber::PSDFonts {

// PostScript names, distinct, in order of first use; never the engine's placeholder
// "AdobeInvisFont". Missing markers give fewer names, never an error.
std::vector<std::string> used(std::span<const std::uint8_t> engineData);

} // namespace tamber::PSDFonts
