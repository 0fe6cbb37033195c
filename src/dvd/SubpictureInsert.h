#pragma once
// Puts sub-picture packs of our own into an encoded program stream: a menu's ready-made
// highlight packs after its first pack, and a title's subtitle units where their time comes.
#include "model/ByteWriter.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tamber::MPEGPS {

// Writes the source with the packs inserted after its first pack (the NAV pack). The inserted
// packs get clock references one pack time apart after the first pack's, and every later pack
// moves on by as many pack times, so the multiplex keeps its order in time.
void insertAfterFirstNav(const std::filesystem::path& source, const std::filesystem::path& destination,
                         const std::vector<Bytes>& packs);

// One sub-picture unit of a title's subtitle stream `stream` (0 to 31), shown at `time`: 90 kHz
// ticks from the title's first picture.
struct TimedUnit {
    std::int64_t time = 0;
    int stream = 0;
    Bytes unit;
};

// Writes the source with each unit in packs of its own, its first pack starting one PES packet
// with its own time stamp (the first picture's plus the unit's time). A unit goes in half a
// second before it shows, between two packs of the source, with clock references between
// theirs, so nothing of the source moves. Units are taken in time order; those after the last
// pack are dropped. Throws VOBError when the source is not a program stream with a picture.
void insertTimedUnits(const std::filesystem::path& source, const std::filesystem::path& destination,
                      std::vector<TimedUnit> units);

} // namespace tamber::MPEGPS
