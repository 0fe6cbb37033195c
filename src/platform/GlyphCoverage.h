#pragma once
// Which letters of a text no font on this machine can draw. Drawing falls back from the chosen
// font to any installed font that has a letter (fontconfig's fallback), so only a letter that
// every font lacks ends up as an empty box.
#include <string_view>
#include <vector>

namespace tamber::GlyphCoverage {

// The distinct letters of a UTF-8 text that no installed font has, in the order they first
// appear. Spaces, line breaks and invisible marks (controls, direction and joining marks) draw
// nothing and are never counted. Safe from any thread; the fonts are looked at once per run.
std::vector<char32_t> lettersNoFontHas(std::string_view text);

} // namespace tamber::GlyphCoverage
