#pragma once
// The order in which a DVD image holds the files of VIDEO_TS: the video manager first, then
// for each title set its IFO, its VOB files and last its backup IFO.
#include "udf/ImageFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tamber {

// The names of a VIDEO_TS listing that belong in the image, in image order; any other name
// (VTS_01_10.VOB, hidden files, lower-case names) is left out.
std::vector<std::string> videoTSOrder(const std::vector<std::string>& listed);

// The files of the disc folder's VIDEO_TS in image order, each with its size (0 when it cannot
// be read); empty when the folder cannot be listed. The image writer is given the directories
// AUDIO_TS and VIDEO_TS beside this list.
std::vector<ImageFile> dvdFileOrder(const std::filesystem::path& discFolder);

} // namespace tamber
