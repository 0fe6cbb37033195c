#pragma once
// The Video CD check's tests of what a player reads before it plays anything: the ISO 9660
// directory tree, the entry table against the cue sheet's tracks, and the play sequence (LOT.VCD
// and PSD.VCD) against the project's menus. Each reads the bin through the reader given.
#include "outcome/DiscCheckReport.h"
#include "platform/FileReader.h"
#include "vcd/CueSheet.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tamber::DiscCheck {

// The 2048 bytes of user data of each Mode 2 Form 1 sector from `lsn` on, joined; none when the
// bin does not hold them all.
std::optional<std::vector<std::uint8_t>> userData(const FileReader& bin, std::int64_t lsn, std::int64_t count);

// The root directory, the VCD directory with the disc's information files, and one
// MPEGAV/AVSEQnn.DAT for each of the cue sheet's MPEG tracks, from its start to its end (the
// last one's at the bin's end, `sectors`).
void vcdTree(const FileReader& bin, const VCDAuthor::Cue& sheet, std::int64_t sectors, Report& report);

// Every entry point of ENTRIES.VCD lies inside the cue sheet's track it names, and every MPEG
// track has one. False when they do not match: the bin is not the one the sheet was made for.
bool vcdEntries(const FileReader& bin, const VCDAuthor::Cue& sheet, std::int64_t sectors, Report& report);

// Every list id of LOT.VCD leads to a descriptor of PSD.VCD that carries that id, and PSD.VCD
// holds one selection list for each of the project's `menus`.
void vcdPlaySequence(const FileReader& bin, std::size_t menus, Report& report);

} // namespace tamber::DiscCheck
