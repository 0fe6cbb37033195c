#pragma once
// Subtitles on a disc are pictures: each cue is drawn in its track's look and the pictures of a
// track become a DVD sub-picture stream or a Blu-ray presentation-graphics stream.
#include "build/SubtitlesCues.h"
#include "model/ByteWriter.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace tamber::Subtitles {

// One drawn cue, cropped to its visible pixels: premultiplied RGBA, rows from the top, placed
// at (x, y) in the full frame.
struct Picture {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    Bytes rgba;
};

// One 2-bit code per pixel: 0 clear, 1 outline, 2 soft text edge, 3 text.
Bytes dvdPixels(const Picture& picture);

// A DVD sub-picture unit that shows the codes at (x, y) for `duration` seconds, text in palette
// entry `colour`, outline in entry 0.
Bytes spuUnit(const Bytes& px, int x, int y, int w, int h, double duration, int colour, bool forced);

// The unit of a picture, simplified until a DVD player can hold it (below 53,221 bytes);
// throws BuildError when even the simplest form is too big.
Bytes fittedUnit(const Bytes& codes, const Picture& picture, double duration, int colour, bool forced);

} // namespace tamber::Subtitles
