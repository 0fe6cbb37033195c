#pragma once
// Small rules the DVD author driver and the title-set writer share: where a title's chapter
// cells begin, whether a menu is one still picture, and how long a menu cell holds still.
#include "dvd/VOBStream.h"
#include "model/Project.h"

#include <vector>

namespace tamber::DVDAuthor {

// The VOBU index at which each chapter's cell begins, ascending, without repeats, always
// starting with VOBU 0.
std::vector<int> chapterStarts(const MediaItem& item, const VOBStream& stream);

// No video background, no animated preview (hidden ones too) and no music.
bool isStill(const DiscMenu& menu);

// The cell still time of a menu: a still menu waits its time-out (1 to 254 s) or for ever
// (255); a moving menu does not hold still (0).
int menuStillTime(const DiscMenu& menu);

} // namespace tamber::DVDAuthor
