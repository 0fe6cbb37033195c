#pragma once
// A DVD menu's buttons as a sub-picture over its video: one 2-bit picture with every button's
// mark (and, for a 16:9 menu, a second one for the letterboxed view), and the button table the
// menu's navigation packs carry.
#include "dvd/DVDNavigation.h"
#include "dvd/Highlight.h"
#include "model/ByteWriter.h"
#include "model/Project.h"

#include <cstdint>
#include <vector>

namespace tamber::DVDAuthor {

struct MenuHighlight {
    std::vector<Bytes> packs; // sub-picture packs: stream 0, and stream 1 for the letterbox view
    Highlight highlight;
};

// For a menu with buttons, drawn at the disc's picture size (width × height pixels); pts and
// scr are those of the menu's first VOBU. Throws BuildError for a 16:9 menu of more than 18
// buttons (before anything is drawn) and for marks too detailed for a DVD sub-picture.
MenuHighlight highlight(const DiscMenu& menu, const Project& project, int width, int height, const DVDNavigation& nav,
                        std::int64_t pts, std::int64_t scr);

} // namespace tamber::DVDAuthor
