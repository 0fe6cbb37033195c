#pragma once
// The order in which a DVD image holds the files of VIDEO_TS: the video manager first, then
// for each title set its IFO, its VOB files and last its backup IFO.
#include <string>
#include <vector>

namespace tamber {

// The names of a VIDEO_TS listing that belong in the image, in image order; any other name
// (VTS_01_10.VOB, hidden files, lower-case names) is left out.
std::vector<std::string> videoTSOrder(const std::vector<std::string>& listed);

} // namespace tamber
