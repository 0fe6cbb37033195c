#pragma once
// Photoshop's colour modes: which we decode, and turning CMYK and indexed samples into the RGB
// picture every other part of the reader works with.
#include "photoshop/Channel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tamber::PSDReader {

constexpr int greyMode = 1;
constexpr int indexedMode = 2;
constexpr int rgbMode = 3;
constexpr int cmykMode = 4;

// 256 reds, then 256 greens, then 256 blues, as the colour mode data holds them.
using Palette = std::array<std::uint8_t, 768>;

// The colour channels a pixel takes in this mode: 1 grey or indexed, 3 RGB, 4 CMYK; 0 for a mode
// we cannot decode.
int colourChannels(int mode);

// What the user is told a mode is called when we cannot decode it ("Lab colour"); none for the
// modes we decode.
std::optional<std::string> unreadableMode(int mode);

// The palette of an indexed document from its colour mode data; none when the data is too short.
std::optional<Palette> paletteFrom(std::span<const std::uint8_t> data);

// In place: components 0 … 3 of a CMYK picture hold cyan, magenta, yellow and black as Photoshop
// stores them (255 is no ink; a component not `present` counts as no ink), or component 0 of an
// indexed picture holds palette indices. Afterwards the colours are RGB; alpha comes from
// `alpha` when given, and `present` says so.
void cmykToRgb(Straight& straight, const Plane* alpha);
void indexedToRgb(Straight& straight, const Palette& palette);

} // namespace tamber::PSDReader
