#pragma once
// The program's one view of the disc drives: the list for the burner menu, the words for the disc
// in a drive, the drive a burn will use, the word for a disc kind in messages, and the burn log.
#include "model/DiscSettings.h"
#include "platform/Burner.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamber::Burners {

// Every drive the burning library finds, in its order; empty when there are none or the library
// cannot look. Blocks while the drives are asked; call it away from the main thread.
std::vector<Burner> list();

// What a drive holds, as the burning library reports it.
enum class MediaState { none, goingIn, blank, written };

// The words for the disc in a drive: "Blank DVD+R DL", "CD-RW (not blank)", "Blank disc" (a type
// the table does not know), "Disc going in…", "No disc". `profile` is the MMC profile number.
std::string media(MediaState state, int profile);

// The media a disc kind is burned on: an HD DVD is written on DVD media.
enum class Medium { cd, dvd, bd };
Medium medium(DiscFormat format);

// "CD", "DVD" or "Blu-ray".
std::string kind(Medium medium);
std::string kind(DiscFormat format);

// The drive a burn on the medium uses: the chosen one when it is attached and can write it,
// otherwise the first that can. Throws BuildError with the sentence the user sees.
Burner device(Medium medium, const std::optional<std::string>& chosen, const std::vector<Burner>& drives);
Burner device(DiscFormat format, const std::optional<std::string>& chosen, const std::vector<Burner>& drives);

// Adds one row to "Burn Log.txt" in the folder, creating it with its header; failures are ignored.
void appendLog(const std::string& row, const std::filesystem::path& folder);

} // namespace tamber::Burners
