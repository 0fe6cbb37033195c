#pragma once
// How a finished clip becomes play items and marks, open to the tests.
#include "bluray/BDPlaylist.h"
#include "bluray/M2TS.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::BlurayAuthor {

// A menu's play items: a moving menu repeats its clip until the time-out (at most 200 times), a
// still menu holds its one picture for the time-out or until the viewer acts.
std::vector<BDFiles::PlayItem> menuItems(int clip, std::int64_t start45, std::int64_t end45, double timeout,
                                         bool moving);

// A title's marks: every chapter time (seconds into the title) on the nearest entry point (the
// earlier one on a tie), never before the clip's start; then the end point when it lies more
// than half a second after the last mark and before the clip's end.
std::vector<BDFiles::Mark> chapterMarks(const M2TSInfo& info, std::int64_t start45, std::int64_t end45,
                                        const std::vector<double>& chapters, std::optional<double> endPoint);

} // namespace tamber::BlurayAuthor
