#pragma once
// The steps of the Video CD author that need no encoder, for tests.
#include "model/ByteWriter.h"
#include "vcd/BinWriter.h"
#include "vcd/ISO9660.h"
#include "vcd/VCDLayout.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamber::VCDAuthor {

// Places the segments (mpeg and packs given) and the tracks (mpeg, packs and pal given).
// chapterPacks holds, per track, the pack where each chapter after the first begins (none: not
// found). Throws BuildError::check when the disc would have more than 500 entry points.
Layout layOut(long long psdLength, std::vector<Segment> segments, std::vector<Track> tracks,
              const std::vector<std::vector<std::optional<int>>>& chapterPacks);

// The five directories of the data track for the layout.
ISO9660 fileSystem(const Layout& layout, const std::string& label, long long psdLength);

// The disc label as a volume label: upper-case ASCII letters and digits, "_" for anything else,
// at most 32 characters.
std::string volumeLabel(const std::string& discLabel);

// The name of the bin and cue files (without extension): the safe file name of the project's
// name, with no double quote, which would end the cue sheet's FILE name early.
std::string imageName(const std::string& projectName);

// "Video CD written: ..." as logged after a build.
std::string writtenLine(const Layout& layout);

// The pieces of the data track below segStart that are not empty: LSN -> (payload, submode).
std::map<int, std::pair<Bytes, std::uint8_t>> systemArea(const BinImage& image);

} // namespace tamber::VCDAuthor
