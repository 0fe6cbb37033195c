#pragma once
// DVD subtitles: each drawn cue becomes a sub-picture unit of four colour codes, put into the
// title's program stream (private stream 1) after the encode, or written as a stream of their own.
#include "subtitles/Subtitles.h"

#include <filesystem>
#include <vector>

namespace tamber::Subtitles {

// One sub-picture unit and when it shows: 90 kHz ticks from the title's start.
struct DVDUnit {
    std::int64_t time = 0;
    Bytes unit;
};

// The units of a track: a blank one at 0, then one for each cue that draws a picture. The title's
// author puts them into the title after the encode, each in a PES packet of its own.
std::vector<DVDUnit> dvdUnits(const std::vector<Cue>& cues, int width, int height, int displayWidth,
                              const Look& look);

// Writes an MPEG program stream of DVD sub-picture units (private stream 1) of the cues.
void dvdStream(const std::vector<Cue>& cues, int width, int height, int displayWidth, const Look& look,
               const std::filesystem::path& file);

// One 2-bit code per pixel: 0 clear, 1 outline, 2 soft text edge, 3 text.
Bytes dvdPixels(const Picture& picture);

// A DVD sub-picture unit that shows the codes at (x, y) for `duration` seconds, text in palette
// entry `colour`, outline in entry 0.
Bytes spuUnit(const Bytes& px, int x, int y, int w, int h, double duration, int colour, bool forced);

// The unit of a picture, simplified until a DVD player can hold it (below 53,221 bytes);
// throws BuildError when even the simplest form is too big.
Bytes fittedUnit(const Bytes& codes, const Picture& picture, double duration, int colour, bool forced);

} // namespace tamber::Subtitles
