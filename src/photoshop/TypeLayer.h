#pragma once
// The facts of a Photoshop type layer: its text, font size, fill colour and fonts.
#include "model/Geometry.h"
#include "photoshop/Reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::PSDReader {

struct TypeInfo {
    std::optional<std::string> text;
    std::optional<double> size;
    std::optional<RGBA> color;
    std::optional<std::string> font;
    std::vector<std::string> fonts;
};

// Reads the data of a "TySh" block at the cursor. Throws PSDError::damaged when the block or its
// text descriptor is cut short or malformed; engine data without the patterns only gives fewer facts.
TypeInfo typeLayer(Reader& r, std::int64_t end);

} // namespace tamber::PSDReader
